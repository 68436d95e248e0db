/*
 * Asks for a file name and a folder, then writes the account's entries there as a text file.
 * Browsing stores the folder in folder_, which is the value the export uses; the read-only box
 * just displays it, or a hint while there is none. Exporting checks the name, then the folder, and
 * only then reads the account, writes the file, opens what was ticked and reports the path. The
 * kind chooses the window title and the extension, while the content is laid out the same way for
 * both. The window stays open after an export, so another can follow.
 */
#include "export/FormExportDataToExcel.h"

#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/WindowLooks.h"
#include "core/FileNames.h"
#include "core/Language.h"
#include "core/TextFile.h"
#include "db/Error.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "login/Account.h"
#include "ui/AccentFrame.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace account_export {
namespace {

using ui::named;
using ui::twipsToPixels;

constexpr quint32 kWindowColour = 0xE0E0E0;
constexpr quint32 kHintColour = 0xC0C0C0;
// Converted with ui::fromBgr, where the high byte is blue: 0xFF0000 is pure blue, not red.
constexpr quint32 kFrameCaptionColour = 0xFF0000;

// The folder box's hint until a folder is chosen.
constexpr ui::Phrase kLocationHint{"Klik tombol 'Jelajahi...'", "Click 'Browse...'"};

// cmExport is not listed, so it keeps the text given in the constructor in both languages.
const ui::Caption kCaptions[] = {
    {"Label2", {"Nama File", "File Name"}},
    {"Label1", {"Lokasi/Path", "Location/Path"}},
    {"cekBukaFile", {"Buka File setelah Ekspor", "Open File after Export"}},
    {"cekBukaFolder", {"Buka Folder setelah Ekspor", "Open Folder after Export"}},
    {"cmBrowse", {"Jelajahi...", "Browse..."}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"Frame1", {"Pilihan", "Options"}},
};

// Each kind's caption and the extension it chooses, by core::ExportKind.
struct KindText {
    // Used as the window title, the same in both languages.
    const char* caption;
    // Includes the dot, as it is appended directly to the name.
    const char* extension;
};
constexpr KindText kKinds[] = {
    {"Export Data >> Excel 2003", ".xls"},
    {"Export Data >> Word 2003", ".doc"},
};
// Word is the last kind the table covers: its index 1 plus one makes two rows. With a row too few,
// textOf would read past the end, so a kind added after Word needs a row and a change to this
// check.
static_assert(std::size(kKinds) == std::size_t(core::ExportKind::Word) + 1);

const KindText& textOf(core::ExportKind kind)
{
    return kKinds[std::size_t(kind)];
}

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kWindowColour,
    .size = {ui::Sizing::AtLeastDesign, 6615, 2400},
    .colouredKinds = ui::ColourWindow | ui::ColourFrames | ui::ColourCheckBoxes,
};

QFont arial(double points, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setItalic(italic);
    return font;
}

// Setting the role without naming a group changes the colour for the active, inactive and disabled
// states alike.
void setTextColour(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

} // namespace

// The widgets are created and placed first, then given their captions, then their look. The window
// size is fixed last, because the texts and fonts affect how much room the layout needs.
FormExportDataToExcel::FormExportDataToExcel(AccountReader read, core::ExportKind kind, QWidget* owner)
    : QDialog(owner), read_(std::move(read)), kind_(kind)
{
    setObjectName(QStringLiteral("FormExportDataToExcel"));
    ui::frameWindow(this, kLook);
    setModal(true);
    setFont(arial(9.75));

    textNamaFile_ = named(new QLineEdit, "textNamaFile");
    TextLokasi_ = named(new QLineEdit, "TextLokasi");
    for (QLineEdit* box : {textNamaFile_, TextLokasi_}) {
        box->setFont(arial(9));
        box->setFixedHeight(twipsToPixels(345));
        ui::setControlKind(box, ui::ControlKind::XPText);
    }
    textNamaFile_->setFixedWidth(twipsToPixels(2175));
    TextLokasi_->setFixedWidth(twipsToPixels(3375));

    auto* frame = named(new ui::AccentFrame, "Frame1");
    frame->setCaptionColour(ui::fromBgr(kFrameCaptionColour));
    frame->setFont(arial(9, true));
    cekBukaFile_ = named(new QCheckBox, "cekBukaFile");
    cekBukaFolder_ = named(new QCheckBox, "cekBukaFolder");
    auto* options = new QVBoxLayout(frame);
    options->addWidget(cekBukaFile_);
    options->addWidget(cekBukaFolder_);
    for (QCheckBox* check : {cekBukaFile_, cekBukaFolder_})
        check->setFont(arial(9));

    const auto button = [](const char* name, const char* text) {
        auto* b = ui::designedButton(name, QString::fromUtf8(text));
        b->setFixedSize(twipsToPixels(1215), twipsToPixels(345));
        return b;
    };
    ui::ThemedButton* cmBrowse = button("cmBrowse", "Jelajahi...");
    ui::ThemedButton* cmBatal = button("cmBatal", "&Batal");
    ui::ThemedButton* cmExport = button("cmExport", "&Export...");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(120), twipsToPixels(120));
    grid->setVerticalSpacing(twipsToPixels(15));
    // The layout's margin already takes 120 of the 1560 twips to the left of the second column, so
    // 1440 remain for the labels.
    grid->setColumnMinimumWidth(0, twipsToPixels(1560 - 120));
    grid->addWidget(named(new QLabel(QStringLiteral("Nama File")), "Label2"), 0, 0);
    grid->addWidget(named(new QLabel(QStringLiteral(":")), "Label4"), 0, 1);
    grid->addWidget(textNamaFile_, 0, 2, Qt::AlignLeft);
    grid->addWidget(named(new QLabel(QStringLiteral("Lokasi/Path")), "Label1"), 1, 0);
    grid->addWidget(named(new QLabel(QStringLiteral(":")), "Label3"), 1, 1);
    grid->addWidget(TextLokasi_, 1, 2);
    grid->addWidget(cmBrowse, 1, 3);
    grid->addWidget(frame, 2, 2, 1, 2);
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(cmBatal);
    commands->addWidget(cmExport);
    grid->addLayout(commands, 3, 2, 1, 2);
    grid->setRowStretch(2, 1);
    // The labels were created without variables, so they are looked up by name; that works only
    // once the grid has made them children of this window.
    findChild<QLabel*>(QStringLiteral("Label2"))->setBuddy(textNamaFile_);
    findChild<QLabel*>(QStringLiteral("Label1"))->setBuddy(TextLokasi_);

    common::connectGuarded(cmBrowse, this, &FormExportDataToExcel::cmBrowse_Click);
    common::connectGuarded(cmBatal, this, &FormExportDataToExcel::cmBatal_Click);
    common::connectGuarded(cmExport, this, &FormExportDataToExcel::cmExport_Click);

    AturKontrol();
    PENGATURAN_WARNA();
    ui::fixWindowSize(this, kLook);
}

FormExportDataToExcel::~FormExportDataToExcel() = default;

void FormExportDataToExcel::showFor(QWidget* owner, core::ExportKind kind, AccountReader read)
{
    FormExportDataToExcel window(std::move(read), kind, owner);
    window.exec();
}

void FormExportDataToExcel::AturKontrol()
{
    // The box can be read and selected but not typed in, so a folder is set only by browsing.
    TextLokasi_->setReadOnly(true);
    updateCaptions();
}

// Runs at set-up and again after a folder is chosen. The folder box is filled from folder_ each
// time: the path in black, or the hint in grey in the current language.
void FormExportDataToExcel::updateCaptions()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    setWindowTitle(QLatin1String(textOf(kind_).caption));
    TextLokasi_->setText(folder_ ? *folder_ : kLocationHint.in(language));
    setTextColour(TextLokasi_, folder_ ? QColor(Qt::black) : ui::fromBgr(kHintColour));
}

void FormExportDataToExcel::PENGATURAN_WARNA()
{
    // With the colours come the Close rule, always-on-top and the fonts.
    common::Dress(this, kLook);
}

QString FormExportDataToExcel::extension() const
{
    return QLatin1String(textOf(kind_).extension);
}

// Returns an empty string when the dialog gives no folder. folder_ is then left alone, so an
// earlier choice survives a cancelled dialog.
QString FormExportDataToExcel::BrowseForFolder()
{
    const QString folder = platform::FileDialogs::browseFolder(
        this, core::say({"Pilih folder untuk menyimpan file", "Select a folder to save the file"}));
    if (folder.isEmpty())
        return {};
    folder_ = folder;
    updateCaptions();
    return folder;
}

void FormExportDataToExcel::cmBrowse_Click()
{
    BrowseForFolder();
    // Lets a path wider than the box be read in full. If no folder has been chosen yet, the
    // tooltip is the hint.
    TextLokasi_->setToolTip(TextLokasi_->text());
}

// Each failed check shows its message, moves the focus to the control that needs attention and
// returns before anything is read or written.
void FormExportDataToExcel::cmExport_Click()
{
    const QString name = textNamaFile_->text();
    // The name is one file's in the chosen folder (see core::IsPlainFileName).
    if (name.isEmpty() || !core::IsPlainFileName(name)) {
        // An empty name gets a request to fill it in; any other refused name gets the file-name
        // warning.
        platform::MessageBox::exclamation(this, QString(),
                                          name.isEmpty()
                                              ? core::say({"Silahkan isi Nama File!", "Please write the File Name!"})
                                              : core::PlainFileNameWarning());
        textNamaFile_->setFocus();
        return;
    }
    // Tests folder_ and not the box's text, which is never empty because of the hint.
    if (!folder_) {
        platform::MessageBox::exclamation(this, QString(),
                                          core::say({"Silahkan klik 'Jelajahi' untuk menentukan lokasi file!",
                                                     "Please click 'Browse' for the location of the file!"}));
        findChild<ui::ThemedButton*>(QStringLiteral("cmBrowse"))->setFocus();
        return;
    }
    // The name is taken as typed: the separator and the extension are always added.
    const QString folder = *folder_;
    // With the folder "D:/Data" and the Excel kind, "akun" gives "D:/Data/akun.xls", and
    // "akun.xls" gives "D:/Data/akun.xls.xls".
    const QString path = folder + QLatin1Char('/') + name + extension();
    // Read once, after the checks, so the file holds the entries as they are at the moment of
    // export.
    const AccountView account = read_();
    // The file holds the password and the answer: the owner's alone, whole or not at all.
    QString reason;
    // A failed write throws here, so nothing is opened and no success is reported.
    if (!core::WriteTextFile(path, login::accountEntryLayout(account.entry, account.captions), &reason))
        throw db::Error::fileNotWritten(reason);

    // The file is opened before the folder, and both before the message below.
    if (cekBukaFile_->isChecked())
        common::ShellOpen(path, 1);
    if (cekBukaFolder_->isChecked())
        common::ShellOpenNormal(folder);
    platform::MessageBox::information(this, QString(),
                                      core::say({"Data berhasil di ekspor ke : ", "Data successfully exported to : "}) +
                                          QLatin1Char('\n') + path);
}

void FormExportDataToExcel::cmBatal_Click()
{
    // Closes without a question; files already exported remain.
    reject();
}

} // namespace account_export
