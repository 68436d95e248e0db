/*
 * Holds the fixed tables of a biography form and builds, names and fills its widgets from them.
 * Tables and widgets meet only through objectName, so a window must create and name its controls
 * before it asks for them here. The pick-lists are emptied and filled anew on each call, some from
 * constants and some from the login database. An entry the user adds goes to the database first
 * and reaches the list through the same filling functions, so the list shows what is stored.
 */
#include "login/AccountFields.h"

#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/LookupTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace login {
namespace {

// Names are compared with letter case, so the capital T of "TextStatusHubungan" has to match the
// widget's objectName exactly.
const EntryBox kBiographyBoxes[] = {
    {"textNamaAsli", &AccountEntry::realName},
    {"textTempat", &AccountEntry::birthPlace},
    {"textTanggal", &AccountEntry::birthDay},
    {"textBulan", &AccountEntry::birthMonth},
    {"textTahun", &AccountEntry::birthYear},
    {"textHobby", &AccountEntry::hobby},
    {"textNomorTelepon", &AccountEntry::phone},
    {"textAlamatEmail", &AccountEntry::email},
    {"textAlamatWebsite", &AccountEntry::webAddress},
    {"textStatusAktivitas", &AccountEntry::activityStatus},
    {"TextStatusHubungan", &AccountEntry::relationshipStatus},
};

// Wider than the table of boxes: it also holds the pick-lists, the button beside the religions and
// the many-line address, each at its place between the boxes.
const char* const kBiographyTabOrder[] = {
    "textNamaAsli",       "textTempat",      "textTanggal",      "textBulan",         "textTahun",
    "cmbJenisKelamin",    "cmbAgama",        "dcButton2",        "textHobby",         "textAlamat",
    "textNomorTelepon",   "textAlamatEmail", "cmbAlamatWebsite", "textAlamatWebsite", "textStatusAktivitas",
    "TextStatusHubungan",
};

// In each pair Indonesian comes first and English second, matching languages 0 and 1. The "&" in
// the button's caption marks its shortcut letter, L or O.
const ui::Caption kBiographyCaptions[] = {
    {"Label1", {"Nama Asli", "Original Name"}},
    {"Label3", {"Tempat/Tanggal Lahir", "Place/Date Birth"}},
    {"Label7", {"Jenis Kelamin", "Sex"}},
    {"Label10", {"Agama", "Religion"}},
    {"Label9", {"Hobby", "Hobby"}},
    {"Label12", {"Alamat", "Home Address"}},
    {"Label15", {"Nomor Telepon", "Phone Number"}},
    {"Label17", {"Alamat E-Mail", "Mail Address"}},
    {"Label19", {"Alamat Website", "Website Address"}},
    {"Label20", {"Status Aktivitas", "Activity Status"}},
    {"label22", {"Status Hubungan", "Relationship Status"}},
    {"dcButton2", {"+ &Lain", "+ &Other"}},
    {"Label35", {"Pertanyaan Rahasia", "Secret Question"}},
};

// Inputs that share a label with the input before them: the label's caption and what the
// input holds name them for a screen reader.
struct SecondInput {
    const char* control;
    const char* label;
    ui::Phrase part;
};
const SecondInput kSecondInputs[] = {
    {"textTanggal", "Label3", {"tanggal", "day"}},
    {"textBulan", "Label3", {"bulan", "month"}},
    {"textTahun", "Label3", {"tahun", "year"}},
    {"textAlamatWebsite", "Label19", {"alamat", "address"}},
};

// Eleven questions, so in the filled list the stored ones begin at index 11.
const ui::Phrase kBuiltInQuestions[] = {
    {"Siapa teman masa kecil Anda?", "Who is Your Childhood Friend?"},
    {"Apa hoby yang paling Anda sukai?", "What hobbies do you like most?"},
    {"Siapa nama ibu Anda?", "Who is Your mother's name?"},
    {"Apa pekerjaan Ayah Anda?", "What is your father's job?"},
    {"Siapa tokoh kartun yang paling Anda Sukai?", "Who is the cartoon character You Like that?"},
    {"Siapa musisi yang paling Anda sukai?", "Who are the musicians you like?"},
    {"Siapa nama pacar atau istri/suami anda?", "Who is the your girlfriend or wife/husband's name?"},
    {"Siapa nama Adik ayah Anda?", "Who's your father's brother name?"},
    {"Apa makanan dan minuman yang paling Anda sukai?", "What food and drink you like best?"},
    {"Apa merek rokok Anda?", "What brand of you's cigarettes?"},
    {"Tanggal berapakah ulang tahun pacar atau istri/suami Anda?",
     "What is the anniversary date of your girlfriend or your wife/husband?"},
};

const ui::Phrase kGenders[] = {{"Laki-Laki", "Male"}, {"Perempuan", "Female"}};
const char* const kWebSchemes[] = {"http://", "https://", "ftp://", "rtmp://", "mms://"};

// The entries of a shared pick-list of the login database, appended to `list`.
void appendStored(QComboBox* list, core::LookupTable::Id table, QWidget* window)
{
    // The guard keeps a failed read from leaving this function, so the caller carries on: the
    // question list still gets its selection and offers at least the built-in questions.
    common::guarded(window, [list, table] {
        for (const core::LookupTable::Entry& e : core::LookupTable::of(table).entries(core::LoginConnection()))
            list->addItem(e.text);
    });
}

} // namespace

// The span views a constant array that lives as long as the program, so callers may keep it; the
// same holds for the two accessors below.
std::span<const EntryBox> biographyBoxes()
{
    return kBiographyBoxes;
}

std::span<const ui::Caption> biographyCaptions()
{
    return kBiographyCaptions;
}

std::span<const char* const> biographyTabOrder()
{
    return kBiographyTabOrder;
}

QList<QWidget*> controlsNamed(QWidget* window, std::initializer_list<std::span<const char* const>> parts)
{
    QList<QWidget*> controls;
    // A name without a match adds a null pointer instead of being skipped, so positions in the
    // result still correspond to positions in the names.
    for (const std::span<const char* const>& part : parts)
        for (const char* name : part)
            controls << window->findChild<QWidget*>(QLatin1String(name));
    return controls;
}

// Reads the label's text as it is now, so the captions must be set in `language` first, and this
// must run again after they change. Every label and control of the table has to exist in `window`,
// since the lookups are used unchecked.
void nameSecondInputs(QWidget* window, int language)
{
    for (const SecondInput& s : kSecondInputs) {
        const QString label = window->findChild<QLabel*>(QLatin1String(s.label))->text();
        // With English captions, "textTanggal" becomes "Place/Date Birth (day)".
        window->findChild<QWidget*>(QLatin1String(s.control))
            ->setAccessibleName(label + QStringLiteral(" (") + s.part.in(language) + QLatin1Char(')'));
    }
}

void addFieldRow(QGridLayout* grid, const char* label, std::initializer_list<QWidget*> inputs)
{
    // An empty QGridLayout already counts one row, so the first field lands in row 1 and later
    // ones follow below.
    const int row = grid->rowCount();
    auto* caption = ui::named(new QLabel, label);
    // `inputs` must hold at least one widget, as the first is taken without a check. Only one
    // widget can be a label's buddy, which is why further inputs on the line need accessible names
    // of their own.
    caption->setBuddy(*inputs.begin());
    grid->addWidget(caption, row, 0);
    grid->addWidget(ui::named(new QLabel(QStringLiteral(":")), "LabelTitikDua"), row, 1);
    auto* line = new QHBoxLayout;
    // Lists and buttons get stretch 0 and keep their natural width; the other inputs share the
    // remaining width equally.
    for (QWidget* input : inputs)
        line->addWidget(input, qobject_cast<QComboBox*>(input) || qobject_cast<QPushButton*>(input) ? 0 : 1);
    grid->addLayout(line, row, 2);
}

QComboBox* pickList(const char* name)
{
    auto* box = ui::named(new QComboBox, name);
    box->setEditable(false);
    return box;
}

void fillGenderList(QComboBox* list)
{
    // Clearing also drops the user's selection; a caller that refills after a change of language
    // has to restore it.
    list->clear();
    for (const ui::Phrase& g : kGenders)
        list->addItem(core::say(g));
}

void fillWebSchemeList(QComboBox* list)
{
    list->clear();
    for (const char* scheme : kWebSchemes)
        list->addItem(QLatin1String(scheme));
    list->setCurrentIndex(0);
}

void fillReligionList(QComboBox* list, QWidget* window)
{
    list->clear();
    appendStored(list, core::LookupTable::Id::tbAgama, window);
}

void fillQuestionList(QComboBox* list, QWidget* window)
{
    list->clear();
    list->addItems(builtInQuestions(core::UiLanguage()));
    appendStored(list, core::LookupTable::Id::tbPertanyaanRahasia, window);
    list->setCurrentIndex(0);
    // Set after the selection, because it copies the text of the selected question.
    list->setToolTip(list->currentText());
}

bool appendListEntry(QComboBox* list, core::LookupTable::Id table, const QString& text, QWidget* window,
                     QWidget* dialog)
{
    try {
        // Stored before the list is touched, so a refusal leaves entries and selection alone. Only
        // db::Error is handled here; another exception passes to the caller.
        core::LookupTable::of(table).append(core::LoginConnection(), text);
    } catch (const db::Error& error) {
        common::ShowDuplicateErrorBox(error, dialog);
        return false;
    }
    // Any table other than the secret questions is treated as the religions, so a third table
    // would need its own branch.
    if (table == core::LookupTable::Id::tbPertanyaanRahasia)
        fillQuestionList(list, window);
    else
        fillReligionList(list, window);
    // The first match wins: a new question worded like a built-in one selects the built-in entry.
    // If the refill could not read the new entry back, findText gives -1 and nothing is selected,
    // yet the result is true because the entry was stored.
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    return true;
}

QStringList builtInQuestions(int language)
{
    QStringList questions;
    for (const ui::Phrase& q : kBuiltInQuestions)
        questions << q.in(language);
    return questions;
}

} // namespace login
