/*
 * Loads the account's record into a modal window, lets it be edited and has the differences
 * written back. The constructor reads the record, builds, fills, colours and captions the window,
 * then snapshots its entries in shown_, the base that Save measures changes against. Save runs the
 * checks, hashes a new answer on the worker when there is one, and ends in write(); while the
 * worker is busy, Save, Cancel and the removal button do nothing. Edits hold off the session lock
 * until write() succeeds or the window closes.
 */
#include "account/FormAkunSaya.h"

#include "account/AccountRemovalEntry.h"
#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "common/WindowLooks.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "desktop/MessageBox.h"
#include "login/AccountFields.h"
#include "login/FormAgamaAnda.h"
#include "login/FormPertanyaanRahasiaCustom.h"
#include "ui/AccentFrame.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/StarMask.h"
#include "ui/TextLimit.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace account {
namespace {

using login::AccountEntry;
using ui::named;

// The one length limit given to the biography boxes, the address and both answer boxes; the
// read-only user name gets none.
constexpr int kPlainBoxLimit = 254;

// The window's own captions, beside the biography's (login/AccountFields.h).
const ui::Caption kCaptions[] = {
    {"FormAkunSaya", {"Akun Saya", "My Account"}},
    {"FrameAkun", {"Akun", "Account"}},
    {"FrameBiodata", {"Biodata", "Biodata"}},
    {"FrameKeamanan", {"Keamanan", "Security"}},
    {"LabelNamaPengguna", {"Nama Pengguna", "User Name"}},
    {"LabelJawabanBaru", {"Jawaban Baru", "New Answer"}},
    {"LabelKonfirmasiJawaban", {"Konfirmasi Jawaban", "Confirm Answer"}},
    {"LabelCatatanJawaban",
     {"Biarkan kedua kotak jawaban kosong untuk tetap memakai pertanyaan dan jawaban yang sekarang.",
      "Leave both answer boxes empty to keep the present question and answer."}},
    {"cekTampilkanJawaban", {"Tampilkan Jawaban", "Show Answer"}},
    {"cmHapusAkun", {"&Hapus Akun...", "&Remove Account..."}},
    {"cmVerifikasi", {"&Verifikasi", "&Verify"}},
    {"cmSimpan", {"&Simpan", "&Save"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmCustom", {"&Custom", "&Custom"}},
    {"LabelTakTerbaca",
     {"Sebagian isian tersimpan tidak dapat dibuka dan tampil kosong; isian yang tidak Anda ubah tetap seperti "
      "tersimpan.",
      "Some stored entries cannot be opened and show empty; an entry you leave as it is stays as stored."}},
};

constexpr ui::Phrase kAnswersDiffer{"Maaf, Konfirmasi jawaban tidak sesuai dengan jawaban baru yang diinputkan!",
                                    "Sorry, the confirmation does not match the new answer entered!"};
constexpr ui::Phrase kQuestionNeedsAnswer{
    "Pertanyaan rahasia yang baru memerlukan jawabannya: silahkan isi Jawaban Baru dan konfirmasinya!",
    "A new secret question needs its answer: please fill in the new answer and its confirmation!"};
constexpr ui::Phrase kSavedTitle{"Sukses!", "Succeeded!"};
constexpr ui::Phrase kSaved{"Data akun Anda berhasil disimpan!", "Your account's details are saved!"};
constexpr ui::Phrase kNothingChanged{"Tidak ada yang diubah.", "Nothing was changed."};
// %1 takes the database error's description. The login database has already committed when this is
// shown, so it is worded as a saved change with a remainder.
constexpr ui::Phrase kNameNotCopied{"Data akun Anda tersimpan, tetapi nama asli belum tercatat di berkas data akun; "
                                    "simpan sekali lagi untuk mencatatnya:\n%1",
                                    "Your account's details are saved, but the real name is not yet in the account's "
                                    "data file; save once more to put it there:\n%1"};
constexpr ui::Phrase kCaptionStale{"Data akun Anda tersimpan, tetapi judul jendela utama tidak dapat diperbarui:\n%1",
                                   "Your account's details are saved, but the main window's caption could not be "
                                   "updated:\n%1"};

// The order matters: index 0 is the answer that entry() reads and Save hashes, index 1 is only
// compared with it in passesChecks().
const char* const kAnswerBoxes[] = {"textJawaban", "textKonfirmasiJawaban"};

// Reading order, which Tab follows: the user name, the biography's (AccountFields.h), then these.
const char* const kTabOrderBefore[] = {"textNamaPengguna"};
const char* const kTabOrderAfter[] = {
    "cmbPertanyaanRahasia", "cmCustom", "textJawaban", "textKonfirmasiJawaban", "cekTampilkanJawaban", "cmHapusAkun",
    "cmVerifikasi",         "cmSimpan", "cmBatal"};

// Handed to the framing, the size fixing and the colouring alike, so the three work from the same
// flags, size rule and set of coloured kinds.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .size = {ui::Sizing::AtLeastDesign},
    .colouredKinds = ui::ColourWindow | ui::ColourFrames | ui::ColourCheckBoxes,
    .removeClose = false,
};

// Adds a named frame with a grid of its own to `into`. Only column 2 stretches, so spare width
// goes there; the check box for showing the answer sits in that column, and the note under it
// spans columns 0 to 2.
QGridLayout* frame(QVBoxLayout* into, const char* name)
{
    auto* made = named(new ui::AccentFrame, name);
    into->addWidget(made);
    auto* grid = new QGridLayout(made);
    grid->setColumnStretch(2, 1);
    return grid;
}

// Made without caption or parent. Adding it to a row makes it a child of the window, which the
// lookup by name in build() needs before its click can be connected.
ui::ThemedButton* sideButton(const char* name)
{
    auto* b = named(new ui::ThemedButton, name);
    b->setButtonStyle(ui::kDesignedButtonStyle);
    b->setBackColour(ui::fromBgr(ui::kDesignedButtonColour));
    return b;
}

} // namespace

// The order of the steps matters: the read comes before build(), so a record that cannot be read
// throws with no control made; AturKontrol() fills controls that build() made; the snapshot needs
// them filled; and the edit signals are connected last.
FormAkunSaya::FormAkunSaya(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormAkunSaya"));
    ui::frameWindow(this, kLook);
    setModal(true);
    const core::Session& session = core::Session::instance();
    // Taken from the session once and used again by write(), so the row that is saved is the row
    // that was read.
    owner_ = {session.userName(), session.passwordHash()};
    stored_ = readAccountDetails(core::LoginConnection(), owner_, session.recordKey());
    build();
    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
    // Read back from the controls, not copied from stored_, so that what a control does to a value
    // while loading is not taken for a change. If the stored gender is empty and the list stands
    // on its first entry, shown_ holds that entry, and an untouched list compares equal at Save.
    shown_ = entry();
    // What the person types or picks is work a lock must not throw away; what the load put in
    // the boxes is not.
    const auto typed = [this] { common::SessionLock::holdTypedWork(this); };
    // textEdited and activated report the person's own input and stay silent on setText() and
    // setCurrentIndex(). Code that changes an entry on the person's behalf therefore has to hold
    // the lock off itself, as cmVerifikasi_Click() and appendListEntry() do.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, typed);
    for (QComboBox* list : findChildren<QComboBox*>())
        connect(list, &QComboBox::activated, this, typed);
    // QPlainTextEdit has no signal for typed changes alone: textChanged also comes from
    // setPlainText(). Connected before AturKontrol(), it would count the loaded address as typed
    // work.
    connect(textAlamat_, &QPlainTextEdit::textChanged, this, typed);
}

void FormAkunSaya::showWindow(QWidget* owner)
{
    // exec() runs an event loop in which the owner may be destroyed and take this child along. The
    // QPointer is then null, and deleting null does nothing.
    QPointer<FormAkunSaya> window;
    if (!common::guarded(owner, [&] { window = new FormAkunSaya(owner); }))
        return;
    window->exec();
    delete window.data();
}

// Finds a line edit by its object name among the window's children. Callers use the result
// unchecked, so a name must be one that build() has already placed in a row.
QLineEdit* FormAkunSaya::box(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

// Makes and connects the controls but leaves them empty and without captions, which AturKontrol()
// and PENGATURAN_BAHASA() supply. A widget is made without a parent and becomes the window's child
// when its row is added, so lookups by name work only after that point.
void FormAkunSaya::build()
{
    auto* layout = new QVBoxLayout(this);
    // Ties the window to the layout's size hint, so it follows the captions' length and the note
    // on unreadable entries being shown or hidden, and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const auto line = [](const char* name) {
        auto* edit = named(new QLineEdit, name);
        ui::setControlKind(edit, ui::ControlKind::XPText);
        return edit;
    };

    // The account: its name, which names its folder, is shown and not changed.
    QGridLayout* account = frame(layout, "FrameAkun");
    QLineEdit* userName = line("textNamaPengguna");
    userName->setReadOnly(true);
    login::addFieldRow(account, "LabelNamaPengguna", {userName});

    // The biography, as the account window lays it out.
    QGridLayout* biography = frame(layout, "FrameBiodata");
    // Holds the edits until their rows are added, as box() cannot find them before. A name in
    // biographyBoxes() that gets no row below would stay outside the window, and box() would
    // return null for it in AturKontrol().
    QHash<QString, QLineEdit*> boxes;
    for (const login::EntryBox& b : login::biographyBoxes())
        boxes.insert(QLatin1String(b.name), line(b.name));
    const auto at = [&boxes](const char* name) { return boxes.value(QLatin1String(name)); };
    // Widths are measured in the window's font, so a larger font widens the boxes too: three zeros
    // plus 16 pixels here, five zeros plus 16 for textTahun.
    for (const char* date : {"textTanggal", "textBulan"})
        at(date)->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    at("textTahun")->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    cmbJenisKelamin_ = login::pickList("cmbJenisKelamin");
    cmbAgama_ = login::pickList("cmbAgama");
    cmbAgama_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbAlamatWebsite_ = login::pickList("cmbAlamatWebsite");
    textAlamat_ = named(new QPlainTextEdit, "textAlamat");
    textAlamat_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textAlamat_->setTabChangesFocus(true); // Tab leaves the box; Enter starts a new line
    ui::limitLength(textAlamat_, kPlainBoxLimit);
    // Three lines of text plus 12 pixels: a line spacing of 15 gives 15 * 3 + 12 = 57 pixels.
    textAlamat_->setFixedHeight(textAlamat_->fontMetrics().lineSpacing() * 3 + 12);
    login::addFieldRow(biography, "Label1", {at("textNamaAsli")});
    login::addFieldRow(biography, "Label3",
                       {at("textTempat"), named(new QLabel(QStringLiteral(",")), "LabelKoma"), at("textTanggal"),
                        at("textBulan"), at("textTahun")});
    login::addFieldRow(biography, "Label7", {cmbJenisKelamin_});
    login::addFieldRow(biography, "Label10", {cmbAgama_, sideButton("dcButton2")});
    login::addFieldRow(biography, "Label9", {at("textHobby")});
    login::addFieldRow(biography, "Label12", {textAlamat_});
    login::addFieldRow(biography, "Label15", {at("textNomorTelepon")});
    login::addFieldRow(biography, "Label17", {at("textAlamatEmail")});
    login::addFieldRow(biography, "Label19", {cmbAlamatWebsite_, at("textAlamatWebsite")});
    login::addFieldRow(biography, "Label20", {at("textStatusAktivitas")});
    login::addFieldRow(biography, "label22", {at("TextStatusHubungan")});

    // The secret question and a new answer, typed twice and masked as a password is.
    QGridLayout* security = frame(layout, "FrameKeamanan");
    cmbPertanyaanRahasia_ = login::pickList("cmbPertanyaanRahasia");
    // Sized for 30 characters instead of the longest question, so one long question cannot widen
    // the whole window. The tool tip connected further down shows the chosen question in full.
    cmbPertanyaanRahasia_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbPertanyaanRahasia_->setMinimumContentsLength(30);
    cmbPertanyaanRahasia_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    login::addFieldRow(security, "Label35", {cmbPertanyaanRahasia_, sideButton("cmCustom")});
    login::addFieldRow(security, "LabelJawabanBaru", {line(kAnswerBoxes[0])});
    login::addFieldRow(security, "LabelKonfirmasiJawaban", {line(kAnswerBoxes[1])});
    cekTampilkanJawaban_ = named(new QCheckBox, "cekTampilkanJawaban");
    // rowCount() is the first row after the ones added so far. The note below calls it again and
    // lands one row further down, since the check box has taken this one.
    security->addWidget(cekTampilkanJawaban_, security->rowCount(), 2);
    auto* note = named(new QLabel, "LabelCatatanJawaban");
    note->setWordWrap(true);
    security->addWidget(note, security->rowCount(), 0, 1, 3);
    for (const char* name : kAnswerBoxes) {
        ui::maskAsPassword(box(name));
        common::CopyGuard::guardBox(box(name)); // shown when asked
    }

    unreadable_ = named(new QLabel, "LabelTakTerbaca");
    unreadable_->setWordWrap(true);
    layout->addWidget(unreadable_);

    auto* buttons = new QHBoxLayout;
    for (const char* name : {"cmHapusAkun", "cmVerifikasi", "cmSimpan", "cmBatal"}) {
        ui::ThemedButton* b = ui::designedButton(name);
        b->setMinimumWidth(80);
        b->setAutoDefault(false); // Enter belongs to the boxes
        buttons->addWidget(b);
        // The stretch follows the removal button alone, which keeps it at the left edge, apart
        // from Verify, Save and Cancel.
        if (qstrcmp(name, "cmHapusAkun") == 0)
            buttons->addStretch();
    }
    layout->addLayout(buttons);

    // Set once all rows and buttons are in place, because the controls are looked up by name
    // inside the window.
    ui::setTabOrder(login::controlsNamed(this, {kTabOrderBefore, login::biographyTabOrder(), kTabOrderAfter}));

    connect(cekTampilkanJawaban_, &QCheckBox::toggled, this, [this](bool shown) {
        for (const char* name : kAnswerBoxes)
            box(name)->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(cmbPertanyaanRahasia_, &QComboBox::currentTextChanged, cmbPertanyaanRahasia_, &QComboBox::setToolTip);
    const auto click = [this](const char* name, void (FormAkunSaya::*command)()) {
        common::connectGuarded(findChild<QAbstractButton*>(QLatin1String(name)), this, command);
    };
    click("cmSimpan", &FormAkunSaya::cmSimpan_Click);
    click("cmVerifikasi", &FormAkunSaya::cmVerifikasi_Click);
    click("cmBatal", &FormAkunSaya::cmBatal_Click);
    click("cmHapusAkun", &FormAkunSaya::cmHapusAkun_Click);
    click("cmCustom", &FormAkunSaya::cmCustom_Click);
    click("dcButton2", &FormAkunSaya::dcButton2_Click);
}

// Puts the stored record into the controls. Each list is filled before choose() picks from it,
// since choose() can only match entries that are already there. shown_ is not renewed here; the
// constructor takes it afterwards.
void FormAkunSaya::AturKontrol()
{
    const AccountEntry& e = stored_.entry;
    box("textNamaPengguna")->setText(e.userName);
    for (const login::EntryBox& b : login::biographyBoxes()) {
        // b.field points to a member of AccountEntry, so the same table fills the boxes here and
        // is read back in entry(): a box added to it is covered on both ways.
        box(b.name)->setText(e.*b.field);
        ui::limitLength(box(b.name), kPlainBoxLimit);
    }
    textAlamat_->setPlainText(e.address);
    for (const char* name : kAnswerBoxes) {
        box(name)->clear();
        ui::limitLength(box(name), kPlainBoxLimit);
    }
    login::fillGenderList(cmbJenisKelamin_);
    choose(cmbJenisKelamin_, e.gender);
    login::fillReligionList(cmbAgama_, this);
    choose(cmbAgama_, e.religion);
    login::fillWebSchemeList(cmbAlamatWebsite_);
    choose(cmbAlamatWebsite_, e.webScheme);
    login::fillQuestionList(cmbPertanyaanRahasia_, this);
    choose(cmbPertanyaanRahasia_, e.secretQuestion);
    cekTampilkanJawaban_->setChecked(false);
    // setChecked(false) raises toggled only if the box was ticked, so the masking is set directly
    // as well.
    for (const char* name : kAnswerBoxes)
        box(name)->setEchoMode(QLineEdit::Password);
    unreadable_->setVisible(!stored_.unreadable.isEmpty());
}

void FormAkunSaya::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormAkunSaya::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    ui::applyCaptions(this, login::biographyCaptions(), language);
    login::nameSecondInputs(this, language);
    // Copies the label's text, so it has to come after the captions are applied; earlier it would
    // give the text from before the language was set.
    cmbAlamatWebsite_->setAccessibleName(findChild<QLabel*>(QStringLiteral("Label19"))->text());
}

// The match is exact and case-sensitive. A text missing from a list of three is inserted at index
// 0 and selected, making four entries. An empty text that the list lacks changes nothing: the list
// keeps the entry it stood on.
void FormAkunSaya::choose(QComboBox* list, const QString& text)
{
    int at = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0 && !text.isEmpty()) {
        list->insertItem(0, text);
        at = 0;
    }
    if (at >= 0)
        list->setCurrentIndex(at);
}

// Reads the controls, except for the user name, which comes from the stored record. It yields both
// shown_ and the entry to save, so both sides of the comparison went through the same controls.
// The answer's confirmation is left out; passesChecks() reads it from its box.
AccountEntry FormAkunSaya::entry() const
{
    AccountEntry e;
    e.userName = stored_.entry.userName;
    for (const login::EntryBox& b : login::biographyBoxes())
        e.*b.field = box(b.name)->text();
    e.address = textAlamat_->toPlainText();
    e.gender = cmbJenisKelamin_->currentText();
    e.religion = cmbAgama_->currentText();
    e.webScheme = cmbAlamatWebsite_->currentText();
    e.secretQuestion = cmbPertanyaanRahasia_->currentText();
    e.secretAnswer = box(kAnswerBoxes[0])->text();
    return e;
}

// A name that no control in the window bears is passed over, and the focus stays where it was.
void FormAkunSaya::focusControl(const char* name)
{
    if (auto* control = findChild<QWidget*>(QLatin1String(name)))
        control->setFocus(Qt::OtherFocusReason);
}

// Stops at the first failure, so one problem is told at a time: first the biography, then the two
// answers against each other, then a new question without an answer.
bool FormAkunSaya::passesChecks(const AccountEntry& e)
{
    const int language = core::UiLanguage();
    if (const std::optional<login::CheckFailure> failure = login::firstFailedCheck(e, login::CheckedPart::Biography)) {
        platform::MessageBox::exclamation(this, QString(), failure->text(language));
        if (failure->advice)
            platform::MessageBox::information(this, QString(), login::adviceText(language));
        focusControl(failure->focus);
        return false;
    }
    const QString confirmation = box(kAnswerBoxes[1])->text();
    // Two empty boxes are equal and pass, which is how "no new answer" gets through. An answer
    // with an empty confirmation, or the reverse, stops here.
    if (e.secretAnswer != confirmation) {
        platform::MessageBox::critical(this, QString(), kAnswersDiffer.in(language));
        focusControl(kAnswerBoxes[0]);
        return false;
    }
    // The stored hash belongs to the old question's answer, so keeping it under another question
    // would leave the two mismatched. The reverse is allowed: a new answer may go with the
    // question as it was.
    if (e.secretAnswer.isEmpty() && e.secretQuestion != shown_.secretQuestion) {
        platform::MessageBox::exclamation(this, QString(), kQuestionNeedsAnswer.in(language));
        focusControl(kAnswerBoxes[0]);
        return false;
    }
    return true;
}

void FormAkunSaya::cmSimpan_Click()
{
    if (isSaving())
        return; // the change confirmed before is still being written
    // One reading of the window is checked, hashed and written. The closing lambda keeps its own
    // copy, so what is typed while the worker runs is neither saved unchecked nor mixed in.
    const AccountEntry e = entry();
    if (!passesChecks(e))
        return;
    if (e.secretAnswer.isEmpty()) {
        // The empty hash tells writeAccountDetails() that no answer was given, so the stored one
        // stays.
        write(e, QString());
        return;
    }
    // A new answer is stored as at the account's creation: its Argon2id hash, made off the
    // window's thread.
    worker_.start(
        [answer = common::privateCopy(e.secretAnswer)]() mutable {
            QString hash = crypto::hashPassword(answer);
            // Done before the hash is looked at, so the worker's copy of the answer is overwritten
            // when hashing fails too.
            crypto::wipe(answer);
            // An empty hash must not reach write(): there it would mean "no new answer", and the
            // rest would be saved while the answer was silently dropped.
            if (hash.isEmpty())
                throw db::Error(QStringLiteral("The answer cannot be hashed; nothing was saved."));
            return hash;
        },
        [this, e](const QString& hash) { write(e, hash); });
}

// The common end of both ways through Save. An error thrown by writeAccountDetails() leaves at
// once, so the window is not closed and the typed entries remain in it.
void FormAkunSaya::write(const AccountEntry& e, const QString& answerHash)
{
    // What the window showed is what a change is measured against: an entry left as shown stays
    // as stored, one that did not open included.
    std::optional<db::Error> nameNotCopied;
    const bool wrote = writeAccountDetails(core::LoginConnection(), core::UserConnection(), owner_,
                                           core::Session::instance().recordKey(), shown_, e, answerHash,
                                           &nameNotCopied);
    // Reached only when the write did not throw; after an error the typed work goes on holding off
    // the lock.
    common::SessionLock::releaseTypedWork(this);
    if (!wrote) {
        platform::MessageBox::information(this, core::say(kSavedTitle), core::say(kNothingChanged));
        accept();
        return;
    }
    if (nameNotCopied)
        platform::MessageBox::exclamation(this, core::say(kSavedTitle),
                                          core::say(kNameNotCopied).arg(nameNotCopied->description(core::UiLanguage())));
    const bool renamed = e.realName != shown_.realName;
    // The record is already committed here, so a caption that cannot be refreshed is told and
    // caught. Let out, the error would pass for a failed save and skip accept() below. Without a
    // main window there is no caption to refresh.
    if (renamed)
        if (core::MainWindowPort* main = core::mainWindowOf(this))
            try {
                main->showAccountName();
            } catch (const db::Error& error) {
                platform::MessageBox::exclamation(this, core::say(kSavedTitle),
                                                  core::say(kCaptionStale).arg(error.description(core::UiLanguage())));
            }
    platform::MessageBox::information(this, core::say(kSavedTitle), core::say(kSaved));
    accept();
}

// Checks first and fills afterwards, so a missing entry leaves the boxes untouched. Nothing is
// written here: a hobby shown as "" becomes "-", differs from shown_ and is stored by the next
// Save. A box holding just a space is not empty and stays as it is.
void FormAkunSaya::cmVerifikasi_Click()
{
    if (const std::optional<login::VerifyFailure> missing =
            login::firstMissingForVerify(entry(), login::CheckedPart::Biography)) {
        platform::MessageBox::exclamation(this, QStringLiteral("Stop!"), missing->text(core::UiLanguage()));
        focusControl(missing->focus);
        return;
    }
    const QString dash = QStringLiteral("-");
    for (const login::EntryBox& b : login::biographyBoxes())
        if (box(b.name)->text().isEmpty())
            box(b.name)->setText(dash);
    if (textAlamat_->toPlainText().isEmpty())
        textAlamat_->setPlainText(dash);
    // The dashes put in by setText() raise no textEdited, so the hold is placed by hand.
    common::SessionLock::holdTypedWork(this);
}

void FormAkunSaya::cmBatal_Click()
{
    if (isSaving())
        return; // the window leaves once the change it confirmed is written
    reject();
}

void FormAkunSaya::cmHapusAkun_Click()
{
    if (isSaving())
        return;
    askRemoveAccount(this);
    // An account removed takes its session with it: nothing here is left to change.
    if (!core::Session::instance().isLoggedIn())
        reject();
}

// The way both dialogs for a custom entry reach their list. An entry added by code raises no
// `activated`, so the hold is placed here, and only if the entry was really appended.
bool FormAkunSaya::appendListEntry(QComboBox* list, core::LookupTable::Id table, const QString& text, QWidget* dialog)
{
    const bool appended = login::appendListEntry(list, table, text, this, dialog);
    if (appended)
        common::SessionLock::holdTypedWork(this);
    return appended;
}

// The callback captures `this` and is used only by a dialog that lives on this function's stack,
// so it cannot outlast the window's list it adds to.
void FormAkunSaya::cmCustom_Click()
{
    login::FormPertanyaanRahasiaCustom dialog(*this, [this](const QString& text, QWidget* over) {
        return appendListEntry(cmbPertanyaanRahasia_, core::LookupTable::Id::tbPertanyaanRahasia, text, over);
    });
    dialog.exec();
}

// Works as cmCustom_Click() does, with the religion list and its table tbAgama.
void FormAkunSaya::dcButton2_Click()
{
    login::FormAgamaAnda dialog(*this, [this](const QString& text, QWidget* over) {
        return appendListEntry(cmbAgama_, core::LookupTable::Id::tbAgama, text, over);
    });
    dialog.exec();
}

// accept(), reject() and closing the window by its frame all end here, so the hold is released on
// each of these ways out. Clearing the answer boxes afterwards raises textChanged but no
// textEdited, and so does not start a new hold.
void FormAkunSaya::done(int result)
{
    common::SessionLock::releaseTypedWork(this);
    // What the answer boxes held is not needed again.
    for (const char* name : kAnswerBoxes)
        box(name)->clear();
    QDialog::done(result);
}

} // namespace account
