/*
 * Builds a small modal dialog around two inputs, a path line and a day count, filled from the
 * stored settings when the window is constructed. The choose button only rewrites the path line;
 * the settings are written when OK has passed its checks, and each refusal there leaves the dialog
 * open with the typing intact. The constructor has to create the widgets and put them in the
 * window's layout before the texts are set, because the texts find their widgets by object name.
 * showWindow owns the dialog's lifetime and turns its result into a bool.
 */
#include "health/FormPengaturanKesehatan.h"

#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "health/BreachList.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

namespace health {
namespace {

// The keys are the object names given in the constructor, so a name changed there has to change
// here too.
const ui::Caption kCaptions[] = {
    {"FormPengaturanKesehatan", {"Pengaturan Kesehatan Password", "Password Health Settings"}},
    {"LabelDaftarBocor", {"Daftar kebocoran", "Breach list"}},
    {"cmPilih", {"&Pilih...", "C&hoose..."}},
    {"LabelHariLama", {"Lama setelah", "Old after"}},
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"Batal", "Cancel"}},
};
constexpr ui::Phrase kTitle{"Kesehatan Password", "Password Health"};
// The leading space belongs to the text: the spin box puts this straight after its number, as in
// "90 days unchanged".
constexpr ui::Phrase kDays{" hari tidak diubah", " days unchanged"};
constexpr ui::Phrase kEmptyPath{"kosong: kebocoran tidak diperiksa", "empty: breaches are not checked"};
constexpr ui::Phrase kChooseTitle{"Pilih Daftar Kebocoran", "Choose the Breach List"};
constexpr ui::Phrase kListFilter{"Daftar kebocoran (*.txt)", "Breach lists (*.txt)"};
constexpr ui::Phrase kAllFilter{"Semua file (*)", "All files (*)"};
constexpr ui::Phrase kNotAbsolute{"Tulis path lengkap file daftar kebocoran, atau pilih file itu.",
                                  "Type the breach list's whole path, or choose the file."};
constexpr ui::Phrase kUnsaved{"Pengaturan tidak dapat disimpan.", "The settings could not be saved."};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 7200, 2400},
    .kind = ui::WindowKind::SettingsWindow,
};

// Makes the label without a text: applyCaptions fills it in later, finding it by `name`.
QLabel* rowLabel(QGridLayout* grid, int row, const char* name, QWidget* field)
{
    auto* label = ui::named(new QLabel, name);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    return label;
}

} // namespace

FormPengaturanKesehatan::FormPengaturanKesehatan(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormPengaturanKesehatan"));
    ui::frameWindow(this, kLook);
    setModal(true);

    const HealthSettings settings = loadHealthSettings();
    path_ = ui::named(new QLineEdit, "textDaftarBocor");
    path_->setMinimumWidth(ui::twipsToPixels(5400));
    path_->setText(QDir::toNativeSeparators(settings.breachListPath));
    path_->setCursorPosition(0);
    auto* choose = ui::named(new ui::ThemedButton, "cmPilih");
    days_ = ui::named(new QSpinBox, "spinHariLama");
    // The range comes before the value, as setValue clamps to the range in force: a new QSpinBox
    // ends at 99, so a stored 365 would turn into 99 if the two calls changed places.
    days_->setRange(kMinOldDays, kMaxOldDays);
    days_->setValue(settings.oldDays);
    auto* note = ui::named(new QLabel, "LabelCatatan");
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout;
    rowLabel(grid, 0, "LabelDaftarBocor", path_);
    grid->addWidget(path_, 0, 1);
    grid->addWidget(choose, 0, 2);
    rowLabel(grid, 1, "LabelHariLama", days_);
    grid->addWidget(days_, 1, 1, Qt::AlignLeft);
    grid->addWidget(note, 2, 0, 1, 3);

    auto* ok = ui::named(new ui::ThemedButton, "cmOK");
    ok->setDefault(true);
    auto* cancel = ui::named(new ui::ThemedButton, "cmBatal");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    // The widgets were made without a parent; adding the layouts to the one installed on the
    // dialog makes them its children. The dialog then owns them, and findChild can reach them.
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    common::connectGuarded(choose, this, &FormPengaturanKesehatan::cmPilih_Click);
    common::connectGuarded(ok, this, &FormPengaturanKesehatan::cmOK_Click);
    common::connectGuarded(cancel, this, &FormPengaturanKesehatan::cmBatal_Click);

    // Runs once every widget is in place and before the window size is fixed, so the size is
    // settled with the texts already set.
    PENGATURAN_BAHASA();
    common::Dress(this, kLook);
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
}

// The dialog is a child of `owner`, so it may be destroyed along with it while exec still runs.
// The QPointer is null in that case and the delete does nothing, where a plain pointer would be
// deleted twice.
bool FormPengaturanKesehatan::showWindow(QWidget* owner)
{
    QPointer<FormPengaturanKesehatan> window;
    if (!common::guarded(owner, [&] { window = new FormPengaturanKesehatan(owner); }))
        return false;
    const int result = window->exec();
    delete window.data();
    return result == QDialog::Accepted;
}

void FormPengaturanKesehatan::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    // The placeholder, the suffix and the note are not in the caption table, so they are set one
    // by one here; a new text of that sort has to be added here as well.
    path_->setPlaceholderText(kEmptyPath.in(language));
    days_->setSuffix(kDays.in(language));
    findChild<QLabel*>(QStringLiteral("LabelCatatan"))->setText(kBreachListSource.in(language));
}

void FormPengaturanKesehatan::cmPilih_Click()
{
    const int language = core::UiLanguage();
    const QString chosen = platform::FileDialogs::open(
        this, {kChooseTitle.in(language), {kListFilter.in(language), kAllFilter.in(language)}, QDir::homePath()});
    if (chosen.isEmpty())
        return;
    // The line shows the platform's own separators; cmOK_Click turns them back before the path is
    // stored. A cancelled choice has returned above and leaves the typed path as it was.
    path_->setText(QDir::toNativeSeparators(chosen));
    path_->setCursorPosition(0);
}

void FormPengaturanKesehatan::cmOK_Click()
{
    const int language = core::UiLanguage();
    const QString typed = path_->text().trimmed();
    // An empty line is a valid choice: it skips both checks below, and the report then runs
    // without a breach list. Anything else is stored with forward slashes and without redundant
    // parts, so on Windows C:\data\.\list.txt becomes C:/data/list.txt.
    HealthSettings chosen{typed.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(typed)),
                          days_->value()};
    if (!chosen.breachListPath.isEmpty()) {
        // A relative path would be looked up from whatever the working directory is at the time,
        // so the same setting could name different files.
        if (!QDir::isAbsolutePath(chosen.breachListPath)) {
            platform::MessageBox::exclamation(this, kTitle.in(language), kNotAbsolute.in(language));
            return;
        }
        // A list that does not open is never stored: the report would only say so later.
        try {
            // Opened just for the refusal its constructor may throw; the object goes again at the
            // end of the block.
            BreachList check(chosen.breachListPath);
        } catch (const BreachListError& refusal) {
            platform::MessageBox::exclamation(this, kTitle.in(language), refusal.in(language));
            return;
        }
    }
    if (!saveHealthSettings(chosen)) {
        platform::MessageBox::critical(this, kTitle.in(language), kUnsaved.in(language));
        return;
    }
    accept();
}

void FormPengaturanKesehatan::cmBatal_Click()
{
    reject();
}

} // namespace health
