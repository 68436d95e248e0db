/*
 * Turns a few typed boxes into one draft record for the chosen web category and hands it to
 * addRecord(). The boxes are not tied to columns: quickRowsOf() looks up the rows they stand for
 * in the category's editor definition, so the save and the address box's enabled state follow the
 * same definition. The constructor creates the boxes, wires their signals, has PENGATURAN_BAHASA()
 * supply the texts and then offers a first password. A save checks the two-factor secret, sizes
 * the draft to the category's columns, fills it and writes it; a refusal on the way leaves the
 * window open with its text intact.
 */
#include "editors/accounts/FormTambahCepat.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "common/WindowLooks.h"
#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "crypto/Wipe.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "desktop/MessageBox.h"
#include "editors/accounts/AccountDefinitions.h"
#include "editors/base/NewRecord.h"
#include "editors/base/SaveChecks.h"
#include "guard/PasswordGenerator.h"
#include "guard/StrengthMeter.h"
#include "twofactor/OtpAuth.h"
#include "ui/ButtonRow.h"
#include "ui/Captions.h"
#include "ui/StarMask.h"
#include "ui/TextLimit.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace editors {
namespace {

using core::DataCategory;

// Keyed by the object names the constructor gives, so a control renamed there needs its entry
// renamed here. Within one language an access key serves one control only: English puts Category
// on T because Cancel holds C.
const ui::Caption kCaptions[] = {
    {"FormTambahCepat", {"Tambah Cepat", "Quick Add"}},
    {"LabelKategori", {"&Kategori:", "Ca&tegory:"}},
    {"LabelNama", {"&Nama situs:", "Site &name:"}},
    {"LabelAlamat", {"&Alamat:", "&Address:"}},
    {"LabelPengguna", {"Nama &pengguna:", "&User name:"}},
    {"LabelPassword", {"Pass&word:", "Pass&word:"}},
    {"LabelRahasia2FA", {"Rahasia &2FA (pilihan):", "&2FA secret (optional):"}},
    {"cmBuatPassword", {"&Buat Lagi", "&Generate"}},
    {"cmSimpan", {"&Simpan", "&Save"}},
    {"cmBatal", {"Ba&tal", "&Cancel"}},
};
constexpr ui::Phrase kTwoFactorTitle{"Kode 2FA", "Two-Factor Code"};
// Can appear before the window does, since the constructor already asks for a first password.
constexpr ui::Phrase kNoGenerator{"Pengaturan pembuat password tidak memilih jenis karakter apa pun.",
                                  "The generator's settings choose no kind of character."};
constexpr ui::Phrase kNoAddress{"Kategori ini tidak menyimpan alamat web", "This category keeps no web address"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 6600, 3400},
    .kind = ui::WindowKind::SettingsWindow,
    .removeClose = false,
};

// The window offers the web categories only.
const EditorDefinition& definitionOf(DataCategory category)
{
    // The fallback to the social network gives callers a definition to read even when the lookup
    // returns null.
    const EditorDefinition* definition = accountEditorOf(category);
    return definition ? *definition : socialNetworkEditor();
}

// The rows the window's boxes write: the first row names the record, the user name's row is the
// one captioned so, the password's is the account's password, the address's the web address's.
struct QuickRows {
    // These point into the definition's own rows and are valid as long as it is. Null means the
    // category has no such row, and the save then skips that box.
    const FieldRow* name = nullptr;
    const FieldRow* address = nullptr;
    const FieldRow* user = nullptr;
    const FieldRow* password = nullptr;
};

// One pass in which the order of the tests matters. Row 0 is the name whatever else it would
// match, and the first GoUrl row is the address; with GoUrl rows 2 and 5, row 2 is taken and row 5
// goes on to the password and user tests. The user name is found by its exact Indonesian caption,
// so rewording that caption in a definition leaves `user` null and the typed user name out of the
// record.
QuickRows quickRowsOf(const EditorDefinition& definition)
{
    QuickRows rows;
    for (std::size_t i = 0; i < definition.rows.size(); ++i) {
        const FieldRow& row = definition.rows[i];
        if (i == 0)
            rows.name = &row;
        else if (row.tool == RowTool::GoUrl && !rows.address)
            rows.address = &row;
        else if (rowIsPassword(definition, int(i)))
            rows.password = &row;
        else if (!rows.user && QLatin1String(row.caption.indonesian) == QLatin1String("Nama Pengguna"))
            rows.user = &row;
    }
    return rows;
}

QLineEdit* textBox(const char* name)
{
    auto* box = ui::named(new QLineEdit, name);
    ui::limitLength(box, db::kMaxTextLength);
    return box;
}

} // namespace

FormTambahCepat::FormTambahCepat(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormTambahCepat"));
    // openOver() keeps no pointer to the window, so closing it is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::frameWindow(this, kLook);

    category_ = ui::named(new QComboBox, "cmbKategori");
    // Items start without text and carry the category's number as data; PENGATURAN_BAHASA() names
    // them later. The first one added becomes the current one, so the order of kCategories decides
    // the preselected category.
    for (const core::CategoryDescriptor& c : core::kCategories)
        if (c.group == core::CategoryGroup::AkunWeb)
            category_->addItem(QString(), int(c.category));
    name_ = textBox("textNama");
    address_ = textBox("textAlamat");
    user_ = textBox("textPengguna");
    password_ = textBox("textPassword");
    ui::maskAsPassword(password_);
    common::CopyGuard::guardBox(password_); // like every password box, whether or not it is ever shown
    // Made without textBox(), so the column length limit is not set on it: its text is parsed at
    // Save and not stored as typed.
    secret_ = ui::named(new QLineEdit, "textRahasia2FA");
    ui::maskAsPassword(secret_);
    common::CopyGuard::guardBox(secret_);
    auto* generate = ui::named(new ui::ThemedButton, "cmBuatPassword");
    // Buttons in a dialog are auto-default unless told otherwise, and one with the focus would
    // then take Enter instead of Save.
    generate->setAutoDefault(false);
    auto* meter = new guard::StrengthMeter(this);
    meter->watch(password_);

    auto* grid = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"LabelKategori", category_}, {"LabelNama", name_},         {"LabelAlamat", address_},
        {"LabelPengguna", user_},     {"LabelPassword", password_}, {"LabelRahasia2FA", secret_},
    };
    int line = 0;
    for (const auto& [label, box] : rows) {
        auto* caption = ui::named(new QLabel, label);
        // The buddy is what makes the label's access key move the focus into the box.
        caption->setBuddy(box);
        grid->addWidget(caption, line, 0);
        grid->addWidget(box, line, 1);
        if (box == password_) {
            grid->addWidget(generate, line, 2);
            grid->addWidget(meter, ++line, 1, 1, 2);
        }
        ++line;
    }
    grid->setColumnStretch(1, 1);

    auto* save = ui::named(new ui::ThemedButton, "cmSimpan");
    auto* cancel = ui::named(new ui::ThemedButton, "cmBatal");
    save->setDefault(true); // Enter in any box saves
    common::connectGuarded(save, this, &FormTambahCepat::cmSimpan_Click);
    common::connectGuarded(generate, this, &FormTambahCepat::cmBuatPassword_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(category_, &QComboBox::currentIndexChanged, this, [this] { categoryChanged(); });
    // What is typed holds off a lock, as an editor's typing does, until the window goes.
    for (QLineEdit* typed : {name_, address_, user_, password_, secret_})
        connect(typed, &QLineEdit::textEdited, this, [this] { common::SessionLock::holdTypedWork(this); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(new ui::ButtonRow({}, {save, cancel}));
    // A login is the name, Tab, the user name, Tab, and the password offered: then Enter.
    QWidget* const order[] = {category_, name_, user_, password_, address_, secret_, generate, save, cancel};
    // setTabOrder() links two widgets at a time, so the chain is built from neighbouring pairs in
    // order. It needs both in the same window, which holds only once the layout above has adopted
    // them.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    // Comes after the captions, whose length in the current language affects the room the layout
    // asks for.
    ui::fixWindowSize(this, kLook);
    common::guarded(this, [this] { cmBuatPassword_Click(); });
    name_->setFocus(Qt::OtherFocusReason);
}

FormTambahCepat::~FormTambahCepat() = default;

void FormTambahCepat::openOver(QWidget* mainWindow)
{
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = mainWindow;
    // show() returns at once, so the caller goes on while the window is open, and each call
    // creates a new window.
    auto* window = new FormTambahCepat(owner);
    window->show();
    window->raise();
    window->activateWindow();
}

void FormTambahCepat::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormTambahCepat::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    // Items are renamed in place instead of refilled, so a change of language keeps the selection.
    for (int i = 0; i < category_->count(); ++i)
        category_->setItemText(i, core::descriptor(DataCategory(category_->itemData(i).toInt())).caption.in(language));
    // Called by hand because the selected index has not changed, while the address box's
    // description is a text in the old language.
    categoryChanged();
}

DataCategory FormTambahCepat::category() const
{
    // Read from the item's data, so the answer does not depend on its position or language.
    return DataCategory(category_->currentData().toInt());
}

void FormTambahCepat::categoryChanged()
{
    // Disabling the box keeps its text: an address typed before a switch to a category without one
    // is still there after switching back. If saved in between, it is left out because the row is
    // null.
    const bool hasAddress = quickRowsOf(definitionOf(category())).address != nullptr;
    address_->setEnabled(hasAddress);
    address_->setAccessibleDescription(hasAddress ? QString() : core::say(kNoAddress));
}

void FormTambahCepat::cmBuatPassword_Click()
{
    const guard::GeneratorOptions options = guard::defaultGeneratorOptions();
    // Settings that allow no character leave the box's present password as it was.
    if (!options.isValid()) {
        platform::MessageBox::exclamation(this, windowTitle(), core::say(kNoGenerator));
        return;
    }
    QString password = guard::generatePassword(options);
    // setText() does not emit textEdited, so an offered password alone does not hold off a lock;
    // typing over it does.
    password_->setText(password);
    crypto::wipe(password);
}

void FormTambahCepat::cmSimpan_Click()
{
    const int language = core::UiLanguage();
    const DataCategory category = this->category();
    const EditorDefinition& definition = definitionOf(category);
    const QuickRows rows = quickRowsOf(definition);

    NewRecordDraft draft;
    const QString secretText = secret_->text();
    // Read before the database is touched, so a mistyped secret stops the save early. Blanks alone
    // count as no secret.
    if (!secretText.trimmed().isEmpty()) {
        const twofactor::ParsedSecret parsed = twofactor::parseSecret(secretText);
        if (!parsed.ok) {
            platform::MessageBox::exclamation(this, kTwoFactorTitle.in(language), parsed.refusal.in(language));
            secret_->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Whichever form was typed, the draft carries an otpauth address built from the parsed
        // parts.
        draft.twoFactorUri = twofactor::otpauthUri(parsed.params, parsed.label, parsed.issuer);
    }

    // Opened before the draft is filled because its field count sizes the two lists: one value and
    // one "given" mark per column, at the same index.
    db::Recordset rs(core::UserConnection());
    rs.open(core::categoryQuery(category));
    const int columns = int(rs.fieldNames().size());
    for (int i = 0; i < columns; ++i) {
        draft.values << QString();
        draft.given << false;
    }
    const auto give = [&draft](const FieldRow* row, const QString& text) {
        if (!row)
            return;
        // Indexed by the row's column, not by its place in the definition: a row with column 3
        // sets values[3] and given[3].
        draft.values[row->column] = text;
        draft.given[row->column] = true;
    };
    // These three are marked as given even when empty, so that a required one is refused instead
    // of being filled with "-".
    give(rows.name, name_->text());
    give(rows.user, user_->text());
    give(rows.password, password_->text());
    // The address is optional: left empty, it is "-" like the rows the window does not show.
    if (!address_->text().isEmpty())
        give(rows.address, address_->text());

    const NewRecordOutcome outcome = addRecord(rs, definition, draft, language);
    // Done before the outcome is examined, so a refused save and a written one both clear the
    // draft's copies.
    for (QString& v : draft.values)
        crypto::wipe(v);
    crypto::wipe(draft.twoFactorUri);
    if (!outcome.written()) {
        platform::MessageBox::exclamation(this, QString(), outcome.refusal);
        // Repeats the required check to find the box to correct, in the order name, user name,
        // password: with the last two empty, the user name gets the focus. If the refusal had
        // another cause, the focus stays where it was.
        for (const auto& [row, box] : {std::pair{rows.name, name_}, {rows.user, user_}, {rows.password, password_}})
            if (row && isRequiredMissing(definition.policy, *row, box->text(), language)) {
                box->setFocus(Qt::OtherFocusReason);
                break;
            }
        return;
    }
    // The record is already written at this point, so the result of the reload is not looked at.
    if (core::MainWindowPort* main = core::mainWindowOf(this))
        if (main->currentCategory() == category)
            common::succeeds([&] { main->loadCategory(category); });
    // Closing also frees the window, so this stays the last step.
    accept();
}

} // namespace editors
