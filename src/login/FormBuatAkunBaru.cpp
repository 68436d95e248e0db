/*
 * Collects the login, biography and security question of a new account, checks them and stores the
 * account. One table of text boxes drives creating, clearing and reading, and controls are found
 * again by object name. Saving takes a snapshot of the entries, runs the entry checks, tests the
 * user name against the login database, asks for confirmation, hashes the secrets on a worker and
 * stores the account when the hashes come back. Extracting and exporting run the same entry
 * checks, then hand another window a function that reads the entries afresh.
 */
#include "login/FormBuatAkunBaru.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/MakerWebsite.h"
#include "common/ModuleProcedures.h"
#include "common/PasswordGeneratorButton.h"
#include "common/WindowLooks.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/LookupTable.h"
#include "core/SecretClipboard.h"
#include "core/TextFile.h"
#include "core/WindowHooks.h"
#include "crypto/Wipe.h"
#include "desktop/MessageBox.h"
#include "login/AccountFields.h"
#include "login/FormAgamaAnda.h"
#include "login/FormPertanyaanRahasiaCustom.h"
#include "login/LanguageItem.h"
#include "platform/SystemInfo.h"
#include "ui/AccentFrame.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/StarMask.h"
#include "ui/TextLimit.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace login {
namespace {

using ui::named;

// Length limit of the two password boxes and the address box. The other line boxes get 32767,
// which is QLineEdit's own default maximum.
constexpr int kPlainBoxLimit = 254;
constexpr quint32 kBottomRowDesignColour = 0xA19D9D;
constexpr int kBottomRowDesignStyle = 2;

// Every caption that changes with the language, beside the biography's (AccountFields.h). The
// window's own row gives its title; "V", "&Custom", the hidden menu, "Export Data" and the ":"
// and "," labels read the same in both languages and are set once when the window is built.
const ui::Caption kCaptions[] = {
    {"FormBuatAkunBaru", {"Buat Akun Baru", "Create New Account"}},
    {"Frame1", {"Login Baru", "New Log In"}},
    {"Frame2", {"Biodata Baru", "New Biodata"}},
    {"Frame3", {"Keamanan", "Security"}},
    {"label24", {"Nama Pengguna Baru", "New UserName"}},
    {"label26", {"Password Baru", "New Password"}},
    {"label29", {"Konfirmasi Password", "Confirm of Password"}},
    {"Label33", {"Jawaban", "Answer"}},
    {"cekTampilkanPassword", {"Tampilkan Karakter Password", "Show Password Char"}},
    {"cmSimpan", {"&Simpan", "&Save"}},
    {"cmReset", {"&Reset", "&Reset"}},
    {"cmVerifikasi", {"&Verifikasi", "&Verify"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"menuSDKF", {"Simpan Data ke File", "Save Entry to File.."}},
    {"menuEDT", {"Ekstrak Data ke Teks", "Extract Entry to Text"}},
    {"menuEDE", {"Export Data ke Excel 2003", "Export Data to Excel 2003"}},
    {"menuEDW", {"Export Data ke Word 2003", "Export Data to Word 2003"}},
    {"menuPS", {"Prioritaskan Saya", "I Prioritize"}},
    {"menuPB", {"Pusat Bantuan", "Help Center"}},
    {"menuKW", {"Kunjungi Website", "Visit Website"}},
    kLanguageItemCaption,
};

// Cancel's caption once an account was stored: the window is then left with nothing lost.
constexpr ui::Phrase kCloseCaption{"&Tutup", "&Close"};

// Searched for by its text in the religion list, so it has to match the list's entry exactly.
const char kDefaultReligion[] = "Islam";

// The one-line text boxes and the entry field each fills: the login's, the biography's and the
// answer's; the address box is the only multi-line one.
struct LineBox {
    // The object name set in build and used by box() to find the control again, so it has to be
    // unique in the window.
    const char* name;
    // The member of AccountEntry that entry() writes this box's text into: what stands in
    // textJawaban lands in secretAnswer.
    QString AccountEntry::*field;
    bool plain; // a plain box: 254 characters; else a styled box without limit
};
// Put together on the first call and kept for the program's life, so the loops that create, limit,
// clear and read the boxes walk the same list. A box added here must also be placed in a row by
// build: until then it has no parent, and box() cannot find it.
const std::vector<LineBox>& lineBoxes()
{
    static const std::vector<LineBox> boxes = [] {
        std::vector<LineBox> all = {{"TextNamaPengguna", &AccountEntry::userName, false},
                                    {"textPasswordBaru", &AccountEntry::password, true},
                                    {"textKonfirmasiPassword", &AccountEntry::confirmation, true}};
        // Each biography box is entered as styled, so none of them gets the 254 limit.
        for (const EntryBox& b : biographyBoxes())
            all.push_back({b.name, b.field, false});
        all.push_back({"textJawaban", &AccountEntry::secretAnswer, false});
        return all;
    }();
    return boxes;
}

// Enter in these boxes moves on to the next one.
const std::pair<const char*, const char*> kEnterMoves[] = {
    {"TextNamaPengguna", "textPasswordBaru"},
    {"textPasswordBaru", "textKonfirmasiPassword"},
    {"textKonfirmasiPassword", "textNamaAsli"},
};

// Reading order, which Tab follows: the login's, the biography's (AccountFields.h), then these.
const char* const kTabOrderBefore[] = {"TextNamaPengguna", "textPasswordBaru", "textKonfirmasiPassword",
                                       "cekTampilkanPassword"};
const char* const kTabOrderAfter[] = {"cmbPertanyaanRahasia", "cmCustom", "textJawaban", "cmMenu", "cmBatal",
                                      "cmVerifikasi",         "cmReset",  "cmSimpan"};

// Left to right. build puts a stretch after cmMenu, which keeps it at the left edge and the other
// four at the right.
const char* const kBottomRow[] = {"cmMenu", "cmBatal", "cmVerifikasi", "cmReset", "cmSimpan"};

// Makes a group box with a grid inside. The grid is returned for adding rows, the box comes back
// through `made`. The box has no parent until build adds it to the window's layout.
QGridLayout* frame(const char* name, QGroupBox** made)
{
    *made = named(new ui::AccentFrame, name);
    return new QGridLayout(*made);
}

constexpr ui::Phrase kHelpPages[] = {{"BuatAkunBaru.html", "CreateNewAccount.html"}};
// Used for framing, dressing and sizing, and by the help command for its page, so these four must
// keep sharing this one description.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .size = {ui::Sizing::AtLeastDesign},
    .helpPages = kHelpPages,
    .kind = ui::WindowKind::AccountCreation,
    .colouredKinds = ui::ColourWindow | ui::ColourFrames | ui::ColourCheckBoxes,
};

} // namespace

// The login:: is needed: without it the name would mean this method itself, which would call
// itself without end.
QStringList FormBuatAkunBaru::builtInQuestions(int language)
{
    return login::builtInQuestions(language);
}

// The order matters. AturKontrol looks up by name the controls that build made; the captions it
// applies and the fonts set after it change how much room the controls need, so the size is fixed
// last.
FormBuatAkunBaru::FormBuatAkunBaru(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBuatAkunBaru"));
    ui::frameWindow(this, kLook);
    build();
    AturKontrol();
    PENGATURAN_WARNA();
    ui::fixWindowSize(this, kLook);
}

// Searches the children at every depth, so it works only once build has put the frames into the
// window. An unknown name gives null, so callers pass names from lineBoxes().
QLineEdit* FormBuatAkunBaru::box(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

// Works in three stages that cannot be swapped: the rows are made, the window's layout takes them
// in and so makes everything a child of the window, and only then come the lookups by name, the
// tab order and most connections. Texts that depend on the language are left to PengaturanBahasa.
void FormBuatAkunBaru::build()
{
    // Until the layouts join the window these boxes have no parent and findChild cannot reach
    // them. This map stands in for it while the rows are made.
    QHash<QString, QLineEdit*> boxes;
    for (const LineBox& b : lineBoxes()) {
        auto* edit = named(new QLineEdit, b.name);
        if (!b.plain)
            ui::setControlKind(edit, ui::ControlKind::XPText);
        boxes.insert(QLatin1String(b.name), edit);
    }
    auto at = [&boxes](const char* name) { return boxes.value(QLatin1String(name)); };

    // Login.
    QGroupBox* frame1 = nullptr;
    QGridLayout* grid1 = frame("Frame1", &frame1);
    addFieldRow(grid1, "label24", {at("TextNamaPengguna")});
    addFieldRow(grid1, "label26", {at("textPasswordBaru")});
    // Beyond the account's own checks: the generator beside the new password and a strength
    // meter under it, when their library is installed. The meter is advice; the checks decide.
    if (ui::ThemedButton* generator = common::makePasswordGeneratorButton(at("textPasswordBaru"))) {
        generator->setButtonStyle(ui::kDesignedButtonStyle);
        generator->setBackColour(ui::fromBgr(ui::kDesignedButtonColour));
        // The password row must still be the last one here: its controls sit in a horizontal
        // layout in column 2, and the generator goes to the end of that layout. With the meter or
        // another row added first, the lookup would hit the wrong row.
        qobject_cast<QHBoxLayout*>(grid1->itemAtPosition(grid1->rowCount() - 1, 2)->layout())->addWidget(generator);
    }
    // An empty hook means there is no meter to show. rowCount() is the first free row, so the
    // meter lands right under the password and the confirmation follows below it.
    if (const auto& meter = core::windowHooks().strengthMeter)
        grid1->addWidget(meter(at("textPasswordBaru"), frame1), grid1->rowCount(), 2);
    addFieldRow(grid1, "label29", {at("textKonfirmasiPassword")});
    cekTampilkanPassword_ = named(new QCheckBox, "cekTampilkanPassword");
    grid1->addWidget(cekTampilkanPassword_, grid1->rowCount(), 2);
    grid1->setColumnStretch(2, 1);

    // Biography.
    QGroupBox* frame2 = nullptr;
    QGridLayout* grid2 = frame("Frame2", &frame2);
    addFieldRow(grid2, "Label1", {at("textNamaAsli")});
    auto* comma = named(new QLabel(QStringLiteral(",")), "LabelKoma");
    // Day and month are held to the width of three digits and the year to five, one more than
    // their values need, plus 16 pixels.
    for (const char* date : {"textTanggal", "textBulan"})
        at(date)->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    at("textTahun")->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    addFieldRow(grid2, "Label3", {at("textTempat"), comma, at("textTanggal"), at("textBulan"), at("textTahun")});
    cmbJenisKelamin_ = pickList("cmbJenisKelamin");
    addFieldRow(grid2, "Label7", {cmbJenisKelamin_});
    cmbAgama_ = pickList("cmbAgama");
    cmbAgama_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* addReligion = named(new ui::ThemedButton, "dcButton2");
    addFieldRow(grid2, "Label10", {cmbAgama_, addReligion});
    // The spare width goes to this stretch, so the list and its button stay side by side at the
    // left.
    qobject_cast<QHBoxLayout*>(grid2->itemAtPosition(grid2->rowCount() - 1, 2)->layout())->addStretch();
    addFieldRow(grid2, "Label9", {at("textHobby")});
    textAlamat_ = named(new QPlainTextEdit, "textAlamat");
    textAlamat_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textAlamat_->setTabChangesFocus(true); // Tab leaves the box; Enter starts a new line
    ui::limitLength(textAlamat_, kPlainBoxLimit);
    // Room for three lines of text plus 12 pixels; a longer address scrolls.
    textAlamat_->setFixedHeight(textAlamat_->fontMetrics().lineSpacing() * 3 + 12);
    addFieldRow(grid2, "Label12", {textAlamat_});
    addFieldRow(grid2, "Label15", {at("textNomorTelepon")});
    addFieldRow(grid2, "Label17", {at("textAlamatEmail")});
    cmbAlamatWebsite_ = pickList("cmbAlamatWebsite");
    addFieldRow(grid2, "Label19", {cmbAlamatWebsite_, at("textAlamatWebsite")});
    addFieldRow(grid2, "Label20", {at("textStatusAktivitas")});
    addFieldRow(grid2, "label22", {at("TextStatusHubungan")});
    grid2->setColumnStretch(2, 1);

    // Security.
    QGroupBox* frame3 = nullptr;
    QGridLayout* grid3 = frame("Frame3", &frame3);
    cmbPertanyaanRahasia_ = pickList("cmbPertanyaanRahasia");
    // The wanted width comes from 30 characters instead of the longest question, so a long
    // question cannot widen the window. The tooltip connected further down shows the chosen
    // question in full.
    cmbPertanyaanRahasia_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbPertanyaanRahasia_->setMinimumContentsLength(30);
    cmbPertanyaanRahasia_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* custom = named(new ui::ThemedButton(QStringLiteral("&Custom")), "cmCustom");
    addFieldRow(grid3, "Label35", {cmbPertanyaanRahasia_, custom});
    addFieldRow(grid3, "Label33", {at("textJawaban")});
    grid3->setColumnStretch(2, 1);

    // The bottom row, and the menu that "V" opens.
    auto* buttons = new QHBoxLayout;
    for (const char* name : kBottomRow) {
        auto* b = ui::designedButton(name, kBottomRowDesignStyle, kBottomRowDesignColour);
        buttons->addWidget(b);
        if (b->objectName() == QLatin1String("cmMenu")) {
            b->setText(QStringLiteral("V"));
            b->setAccessibleName(QStringLiteral("Menu"));
            buttons->addStretch();
        } else {
            // Only a minimum, so a longer caption can still widen the button. The one-letter menu
            // button is left narrow.
            b->setMinimumWidth(80);
        }
    }
    for (ui::ThemedButton* b : {addReligion, custom}) {
        b->setButtonStyle(ui::kDesignedButtonStyle);
        b->setBackColour(ui::fromBgr(ui::kDesignedButtonColour));
    }
    menuTersembunyi_ = named(new QMenu(QStringLiteral("Menu Tersembunyi"), this), "menuTersembunyi");
    // Actions start without text. PengaturanBahasa finds them by object name and fills in the
    // caption, so a name used here needs its row in kCaptions.
    auto item = [](QMenu* menu, const char* name) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QLatin1String(name));
        return action;
    };
    menuTersembunyi_->addSeparator();
    QAction* saveToFile = item(menuTersembunyi_, "menuSDKF");
    QAction* extract = item(menuTersembunyi_, "menuEDT");
    QMenu* exportMenu = named(menuTersembunyi_->addMenu(QStringLiteral("Export Data")), "menuED");
    QAction* toSheet = item(exportMenu, "menuEDE");
    QAction* toWord = item(exportMenu, "menuEDW");
    menuTersembunyi_->addSeparator();
    QAction* prioritise = item(menuTersembunyi_, "menuPS");
    prioritise->setCheckable(true);
    menuTersembunyi_->addSeparator();
    addLanguageItem(menuTersembunyi_, this, [this] { followLanguage(); });
    menuTersembunyi_->addSeparator();
    QAction* help = item(menuTersembunyi_, "menuPB");
    QAction* website = item(menuTersembunyi_, "menuKW");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addWidget(frame3);
    layout->addLayout(buttons);
    // The window takes the size its layout asks for and follows it, so it fits again when captions
    // change their length with the language. The person cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // This lookup works only from here on: the row's buttons became children of the window when
    // its layout took them in above.
    auto* save = findChild<QPushButton*>(QStringLiteral("cmSimpan"));
    QFont bold = save->font();
    bold.setBold(true);
    save->setFont(bold);
    // Enter belongs to the boxes: no button of this window is pressed by it.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    ui::setTabOrder(controlsNamed(this, {kTabOrderBefore, biographyTabOrder(), kTabOrderAfter}));
    if (auto* generator = findChild<QWidget*>(QStringLiteral("cmPembuatPassword")))
        QWidget::setTabOrder(at("textPasswordBaru"), generator); // then on to the confirmation

    // `to` points to a string literal, which lives as long as the program, so the lambda can keep
    // the bare pointer.
    for (const auto& [from, to] : kEnterMoves)
        connect(at(from), &QLineEdit::returnPressed, this, [this, to] { focusControl(to); });
    for (const char* name : {"textPasswordBaru", "textKonfirmasiPassword"}) {
        QLineEdit* edit = at(name);
        ui::maskAsPassword(edit);
        common::CopyGuard::guardBox(edit); // shown when asked
        // Each change of the text sets its colour back to black, whatever the palette held before.
        // The box is also the connection's context, so the connection ends with it.
        connect(edit, &QLineEdit::textChanged, edit, [edit] {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Text, Qt::black);
            edit->setPalette(palette);
        });
    }
    // Uses box() and not `at`, because the map behind `at` is local to build and gone by the time
    // the person ticks the check box.
    connect(cekTampilkanPassword_, &QCheckBox::toggled, this, [this](bool shown) {
        for (const char* name : {"textPasswordBaru", "textKonfirmasiPassword"})
            box(name)->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(cmbPertanyaanRahasia_, &QComboBox::currentTextChanged, cmbPertanyaanRahasia_, &QComboBox::setToolTip);

    // Buttons are connected by object name, so renaming one means changing it here as well as in
    // the captions and the tab order.
    auto click = [this](const char* name, void (FormBuatAkunBaru::*command)()) {
        connect(findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this, command);
    };
    click("cmSimpan", &FormBuatAkunBaru::cmSimpan_Click);
    click("cmVerifikasi", &FormBuatAkunBaru::cmVerifikasi_Click);
    click("cmBatal", &FormBuatAkunBaru::cmBatal_Click);
    click("cmReset", &FormBuatAkunBaru::cmReset_Click);
    click("cmCustom", &FormBuatAkunBaru::cmCustom_Click);
    click("dcButton2", &FormBuatAkunBaru::dcButton2_Click);
    click("cmMenu", &FormBuatAkunBaru::cmMenu_Click);
    connect(saveToFile, &QAction::triggered, this, &FormBuatAkunBaru::menuSDKF_Click);
    connect(extract, &QAction::triggered, this, &FormBuatAkunBaru::menuEDT_Click);
    connect(toSheet, &QAction::triggered, this, &FormBuatAkunBaru::menuEDE_Click);
    connect(toWord, &QAction::triggered, this, &FormBuatAkunBaru::menuEDW_Click);
    connect(help, &QAction::triggered, this, &FormBuatAkunBaru::menuPB_Click);
    connect(website, &QAction::triggered, this, &FormBuatAkunBaru::menuKW_Click);
    // On a new computer this is the first window: a backup is restored from here too.
    entryItems_.draw(this, core::MenuWindow::NewAccount, [this](const core::MenuEntry& entry) { runMenuEntry(entry); });
}

// Puts a newly built window into its starting state. The boxes are cleared before today's date is
// written, as the date boxes are among those cleared, and the captions are applied at the end.
void FormBuatAkunBaru::AturKontrol()
{
    // The lists come from the login database; when it cannot be read the window opens all
    // the same, with the error shown and those lists left as far as they got.
    common::guarded(this, [] { core::OpenLoginDatabase(); });

    for (const LineBox& b : lineBoxes()) {
        QLineEdit* edit = box(b.name);
        edit->clear();
        ui::limitLength(edit, b.plain ? kPlainBoxLimit : 32767);
    }
    textAlamat_->clear();

    // Today is the starting value of the birth date, as plain numbers without leading zeros: the
    // fifth of March fills in 5 and 3.
    const QDate today = platform::Clock::now().date();
    box("textTanggal")->setText(QString::number(today.day()));
    box("textBulan")->setText(QString::number(today.month()));
    box("textTahun")->setText(QString::number(today.year()));

    fillGenderList();
    cmbJenisKelamin_->setCurrentIndex(0);

    fillReligionList();
    // Without an "Islam" entry the first religion stays chosen.
    if (const int islam = cmbAgama_->findText(QLatin1String(kDefaultReligion)); islam >= 0)
        cmbAgama_->setCurrentIndex(islam);

    login::fillWebSchemeList(cmbAlamatWebsite_);

    menuTersembunyi_->hide();
    findChild<QAction*>(QStringLiteral("menuPS"))->setChecked(true);

    IsiCMBPertanyaanRahasia();

    cekTampilkanPassword_->setChecked(false);
    // setChecked(false) sends no signal when the check box is already clear, so the toggled
    // handler cannot be relied on to mask the boxes.
    for (const char* name : {"textPasswordBaru", "textKonfirmasiPassword"})
        box(name)->setEchoMode(QLineEdit::Password);

    PengaturanBahasa();
}

void FormBuatAkunBaru::PENGATURAN_WARNA()
{
    // Colours, button theme (the bottom row keeps its own colour under theme 0), no Close
    // command, always-on-top and the program font.
    common::Dress(this, kLook);
}

// Applies the window's own captions and the biography's, then those of the shared menu entries.
// The generator button exists only when it could be made, so it is looked up and may be absent.
// This always sets cmBatal back to its Cancel caption, which followLanguage has to undo after an
// account was stored.
void FormBuatAkunBaru::PengaturanBahasa()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    ui::applyCaptions(this, biographyCaptions(), language);
    entryItems_.caption(language);
    if (auto* generator = findChild<QAbstractButton*>(QStringLiteral("cmPembuatPassword")))
        common::captionPasswordGeneratorButton(generator, language);
    nameSecondInputs(this, language);
}

// Here and in the wrappers below, login:: picks the shared function; the bare name would find the
// member first and hide it.
void FormBuatAkunBaru::fillGenderList()
{
    login::fillGenderList(cmbJenisKelamin_);
}

// Expects the new language to be set already, while the controls still show the old words. Choices
// are saved and restored by position, since a search by text would fail once the texts have
// changed: the second gender stays the second one in either language.
void FormBuatAkunBaru::followLanguage()
{
    // What the person typed and chose stays: only the words change.
    const int gender = cmbJenisKelamin_->currentIndex();
    const int question = cmbPertanyaanRahasia_->currentIndex();
    auto* cancel = findChild<QPushButton*>(QStringLiteral("cmBatal"));
    // Read before PengaturanBahasa overwrites the caption, and compared with both languages
    // because the button still shows the old one. With "&Tutup" on it and English chosen,
    // PengaturanBahasa writes "&Cancel" and the last line then turns that into "&Close".
    const bool closes = cancel->text() == kCloseCaption.in(0) || cancel->text() == kCloseCaption.in(1);
    fillGenderList();
    cmbJenisKelamin_->setCurrentIndex(gender);
    IsiCMBPertanyaanRahasia();
    cmbPertanyaanRahasia_->setCurrentIndex(question);
    PengaturanBahasa();
    if (closes)
        cancel->setText(core::say(kCloseCaption));
}

void FormBuatAkunBaru::IsiCMBPertanyaanRahasia()
{
    login::fillQuestionList(cmbPertanyaanRahasia_, this);
}

void FormBuatAkunBaru::fillReligionList()
{
    login::fillReligionList(cmbAgama_, this);
}

// Adds a text to one of the two lists the person can extend. A table other than
// tbPertanyaanRahasia means the religion list; the callers pass that one or tbAgama. The result
// goes back to the dialog that asked, which `dialog` points to.
bool FormBuatAkunBaru::appendListEntry(core::LookupTable::Id table, const QString& text, QWidget* dialog)
{
    QComboBox* list = table == core::LookupTable::Id::tbPertanyaanRahasia ? cmbPertanyaanRahasia_ : cmbAgama_;
    return login::appendListEntry(list, table, text, this, dialog);
}

// Empties every text box, the birth date included. The pick lists keep their choices, and today's
// date is not filled in again.
void FormBuatAkunBaru::KosongkanInput()
{
    for (const LineBox& b : lineBoxes())
        box(b.name)->clear();
    textAlamat_->clear();
}

// Copies what the controls hold at this moment, with nothing trimmed or checked. Pick lists give
// the text shown, so gender and question come in the language of the window.
AccountEntry FormBuatAkunBaru::entry() const
{
    AccountEntry e;
    for (const LineBox& b : lineBoxes())
        e.*b.field = box(b.name)->text();
    e.address = textAlamat_->toPlainText();
    e.gender = cmbJenisKelamin_->currentText();
    e.religion = cmbAgama_->currentText();
    e.webScheme = cmbAlamatWebsite_->currentText();
    e.secretQuestion = cmbPertanyaanRahasia_->currentText();
    return e;
}

// Takes the titles and labels from the screen, so a summary or file uses the same words, in the
// same language, as the window. The names have to match those given in build.
EntryCaptions FormBuatAkunBaru::captions() const
{
    auto frameTitle = [this](const char* name) { return findChild<QGroupBox*>(QLatin1String(name))->title(); };
    auto label = [this](const char* name) { return findChild<QLabel*>(QLatin1String(name))->text(); };
    EntryCaptions c;
    c.frame1 = frameTitle("Frame1");
    c.frame2 = frameTitle("Frame2");
    c.frame3 = frameTitle("Frame3");
    c.userName = label("label24");
    c.password = label("label26");
    c.confirmation = label("label29");
    c.realName = label("Label1");
    c.birth = label("Label3");
    c.gender = label("Label7");
    c.religion = label("Label10");
    c.hobby = label("Label9");
    c.address = label("Label12");
    c.phone = label("Label15");
    c.email = label("Label17");
    c.website = label("Label19");
    c.activity = label("Label20");
    c.relationship = label("label22");
    c.question = label("Label35");
    c.answer = label("Label33");
    return c;
}

// A name that no control bears is ignored, and the focus stays where it was.
void FormBuatAkunBaru::focusControl(const char* name)
{
    if (auto* control = findChild<QWidget*>(QLatin1String(name)))
        control->setFocus(Qt::OtherFocusReason);
}

// Reports only the first failure and returns false; true means nothing was shown. Saving,
// extracting and exporting all go through here, so a new rule applies to each of them.
bool FormBuatAkunBaru::passesChecks(const AccountEntry& e)
{
    const std::optional<CheckFailure> failure = firstFailedCheck(e);
    if (!failure)
        return true;
    const int language = core::UiLanguage();
    if (failure->critical)
        platform::MessageBox::critical(this, QString(), failure->text(language));
    else
        platform::MessageBox::exclamation(this, QString(), failure->text(language));
    // Some failures carry advice, shown in a second box after the first is closed. The focus moves
    // once both are gone, so the person can go straight on typing in the named field.
    if (failure->advice)
        platform::MessageBox::information(this, QString(), adviceText(language));
    focusControl(failure->focus);
    return false;
}

// Saves in two halves. This one checks, asks and starts the hashing, then returns to the event
// loop; storeHashed does the rest when the hashes are ready. Nothing is written to the database
// before that.
void FormBuatAkunBaru::cmSimpan_Click()
{
    if (isSaving())
        return; // the account confirmed before is still being stored
    common::guarded(this, [this] {
        // Taken once and carried through to storeHashed, so what is stored is exactly what was
        // checked and confirmed, whatever the boxes hold by then.
        const AccountEntry e = entry();
        if (!passesChecks(e))
            return;
        const int language = core::UiLanguage();
        // Comes after the entry checks, so the database is asked only about an entry that has
        // passed them, and before the question, so nobody confirms a name that will be refused.
        if (const NameRefusal refusal = checkUserName(core::LoginConnection(), e.userName);
            refusal != NameRefusal::None) {
            platform::MessageBox::exclamation(this, QString(), refusalText(refusal, language));
            focusControl("TextNamaPengguna");
            return;
        }
        const auto answer =
            platform::MessageBox::question(this, core::say({"Konfirmasi", "Confirmation"}),
                                           core::say({"Input sudah benar, Apakah Anda yakin dengan isian Anda?",
                                                      "Input is correct, Are you sure your entries?"}));
        if (answer != platform::MessageBox::Yes)
            return;
        // QString copies share their characters until one is written to, so the worker gets copies
        // of its own and wipes them as soon as the hashes exist. The lambda is mutable because
        // wiping changes what it captured.
        worker_.start(
            [password = common::privateCopy(e.password), answer = common::privateCopy(e.secretAnswer)]() mutable {
                const AccountHashes hashes = hashAccountSecrets(password, answer);
                crypto::wipe(password);
                crypto::wipe(answer);
                return hashes;
            },
            [this, e](const AccountHashes& hashes) { storeHashed(e, hashes); });
    });
}

// storeAccount comes first: when it throws, the success message and the clearing below are
// skipped. After a success the window stays open, emptied and ready for another account.
void FormBuatAkunBaru::storeHashed(const AccountEntry& e, const AccountHashes& hashes)
{
    // Runs guarded: a failure shows the error box and leaves the entries as typed.
    storeAccount(core::LoginConnection(), e, hashes);
    platform::MessageBox::information(this, core::say({"Sukses!", "Succcessed!"}),
                                      core::say({"Data Pengguna baru dengan nama pengguna '%1' berhasil disimpan!",
                                                 "New user with the name '%1' is saved!"})
                                          .arg(e.userName));
    KosongkanInput();
    focusControl("TextNamaPengguna");
    // This caption is also the only record that an account was stored; followLanguage reads it to
    // decide which words the button keeps.
    findChild<QPushButton*>(QStringLiteral("cmBatal"))->setText(core::say(kCloseCaption));
}

// Looks for a missing required entry and, when there is none, fills each box still empty with a
// dash. An empty hobby becomes "-", while text already typed is left alone. It does not run the
// checks of passesChecks.
void FormBuatAkunBaru::cmVerifikasi_Click()
{
    if (const std::optional<VerifyFailure> missing = firstMissingForVerify(entry())) {
        platform::MessageBox::exclamation(this, QStringLiteral("Stop!"), missing->text(core::UiLanguage()));
        focusControl(missing->focus);
        return;
    }
    const QString dash = QStringLiteral("-");
    for (const LineBox& b : lineBoxes())
        if (box(b.name)->text().isEmpty())
            box(b.name)->setText(dash);
    if (textAlamat_->toPlainText().isEmpty())
        textAlamat_->setPlainText(dash);
}

// Leaves the window, first telling the person when the login database holds no account at all.
void FormBuatAkunBaru::cmBatal_Click()
{
    if (isSaving())
        return; // the window leaves once the account it confirmed is stored
    // Stays false when the query fails, so an unreadable database brings its own error box and not
    // the claim that no account exists.
    bool noAccount = false;
    common::guarded(this, [&noAccount] {
        // EXISTS gives one row holding 0 or 1 and can stop at the first account, so the table is
        // not counted through.
        db::Statement count = core::LoginConnection().prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tbLogin)"));
        noAccount = count.step() && count.int64(0) == 0;
    });
    if (noAccount)
        platform::MessageBox::exclamation(
            this, QStringLiteral("Stop"),
            core::say({"Maaf, akun Anda belum dibuat. \nPersyaratan untuk menggunakan program ini "
                       "adalah memiliki akun!\nSilahkan buat akun Anda!",
                       "Sorry, your account has not been created\nRequirements for the use of "
                       "this program is to have an account!\nPlease create your account!"}));
    // The window leaves in every case.
    done(QDialog::Rejected);
}

// Clears at once, without asking. The boxes are emptied, not returned to the state the window
// opened with.
void FormBuatAkunBaru::cmReset_Click()
{
    KosongkanInput();
    focusControl("TextNamaPengguna");
}

// exec() blocks until the dialog closes, so the lambda's hold on this window cannot outlast it.
// `over` is the dialog itself, passed on so that messages appear above it.
void FormBuatAkunBaru::cmCustom_Click()
{
    FormPertanyaanRahasiaCustom dialog(*this, [this](const QString& text, QWidget* over) {
        return appendListEntry(core::LookupTable::Id::tbPertanyaanRahasia, text, over);
    });
    dialog.exec();
}

// Works as cmCustom_Click does, with the religion table in place of the questions.
void FormBuatAkunBaru::dcButton2_Click()
{
    FormAgamaAnda dialog(*this, [this](const QString& text, QWidget* over) {
        return appendListEntry(core::LookupTable::Id::tbAgama, text, over);
    });
    dialog.exec();
}

// popup() returns at once, and the chosen action reports through its own triggered signal.
void FormBuatAkunBaru::cmMenu_Click()
{
    menuTersembunyi_->popup(QCursor::pos());
}

// Runs a shared menu entry that acts on this window. Nothing happens while an account is being
// stored, or for an entry without such a function.
void FormBuatAkunBaru::runMenuEntry(const core::MenuEntry& entry)
{
    if (isSaving() || !entry.onOwner)
        return;
    // A failure inside guarded leaves this false, so the window stays open after the error.
    bool made = false;
    common::guarded(this, [this, &entry, &made] { made = entry.onOwner(this); });
    // An account exists now: the login window follows, without the note that none was made.
    if (made)
        done(QDialog::Accepted);
}

// Writes the entries to a file as they stand: unlike the extract and export commands it does not
// call passesChecks, so a half-filled form can be saved.
void FormBuatAkunBaru::menuSDKF_Click()
{
    common::guarded(this, [this] {
        // A cancelled dialog writes nothing.
        const QString path = common::AskSavePath(this, QString());
        if (path.isEmpty())
            return;
        // Carries the reason out of WriteTextFile. Throwing it as db::Error lets guarded show it
        // like any other failure.
        QString error;
        if (!core::WriteTextFile(path, accountEntryLayout(entry(), captions()), &error))
            throw db::Error::fileNotWritten(error);
    });
}

// The returned function keeps a pointer to this window and must not be called after the window is
// gone. Each call builds a new view, with entries and captions read together so that they match in
// language.
core::AccountReader FormBuatAkunBaru::reader() const
{
    // This window stays open and blocked under the modal window, so reading it at each use gives
    // the entries as they stand.
    return [this] { return core::AccountView{entry(), captions()}; };
}

// The checks run first, so a faulty entry is reported even when no summary window is installed.
// With the hook empty, a good entry leads to nothing.
void FormBuatAkunBaru::menuEDT_Click()
{
    if (passesChecks(entry()) && core::windowHooks().summaryWindow)
        core::windowHooks().summaryWindow(this, reader());
}

// Follows the same order as menuEDT_Click; the Excel and Word commands differ only in the kind
// they pass to the one export window.
void FormBuatAkunBaru::menuEDE_Click()
{
    if (passesChecks(entry()) && core::windowHooks().exportWindow)
        core::windowHooks().exportWindow(this, core::ExportKind::Excel, reader());
}

void FormBuatAkunBaru::menuEDW_Click()
{
    if (passesChecks(entry()) && core::windowHooks().exportWindow)
        core::windowHooks().exportWindow(this, core::ExportKind::Word, reader());
}

void FormBuatAkunBaru::menuPB_Click()
{
    common::OpenHelpPageOf(kLook, this);
}

void FormBuatAkunBaru::menuKW_Click()
{
    // The shell's answer is not looked at; an address it cannot open gives nothing.
    common::ShellOpen(core::MakerWebsiteAddress());
}

} // namespace login
