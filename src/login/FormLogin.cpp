#include "login/FormLogin.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/MakerWebsite.h"
#include "common/ModuleProcedures.h"
#include "common/OutsidePrograms.h"
#include "common/WindowLooks.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowHost.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "core/WindowHooks.h"
#include "crypto/Wipe.h"
#include "desktop/MessageBox.h"
#include "login/Account.h"
#include "login/AccountRemoval.h"
#include "login/FormBuatAkunBaru.h"
#include "login/LanguageItem.h"
#include "login/RememberedLogin.h"
#include "login/SealingMove.h"
#include "platform/DesktopKeyring.h"
#include "platform/ProcessTerminator.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/StarMask.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace login {
namespace {

using ui::named;

constexpr int kProgressInterval = 20; // ms; a hundred steps make the two seconds a person sees
constexpr int kProgressEnd = 100;
constexpr quint32 kDesignBackColour = 0xE0E0E0;
constexpr quint32 kBusyBoxColour = 0xC0C0C0;
constexpr quint32 kIdleBoxColour = 0xFFFFFF;
constexpr quint32 kMarkColour = 0x808080;

// Captions that change with the language. The window's title "Login", "Password", "&Login",
// "Loging...", the top menu "Menu" and the maker's mark read the same in both and are set once.
const ui::Caption kCaptions[] = {
    {"Label1", {"Pengguna", "UserName"}},
    {"menuBuatAkunBaru", {"Buat Akun Baru", "Create New Account"}},
    {"menuIngatSaya", {"Ingat Saya !", "Remember me !"}},
    {"menuIHNP", {"Ingat Hanya Nama Pengguna", "Just remember the User Name"}},
    {"menuIHP", {"Ingat Hanya Password", "Just remember the Password"}},
    {"menuIK", {"Ingat Keduanya", "Remember both"}},
    {"menuJIA", {"Jangan Ingat Apapun!", "Don't remember anything!"}},
    {"menuKV", {"Keyboard Virtual", "Virtual Keyboard"}},
    {"menuKB", {"Karakter Bintang", "Star Character"}},
    {"menuTanpaKeyring",
     {"Password tidak dapat diingat: keyring desktop tidak menjawab",
      "The password cannot be remembered: the desktop keyring does not answer"}},
    {"menuKeluar", {"Keluar", "Exit"}},
    {"menuBantuan", {"Bantuan", "Help"}},
    {"menuPusatBantuan", {"Pusat Bantuan", "Help Center"}},
    {"menuKW", {"Kunjungi Website", "Visit the Website"}},
    kLanguageItemCaption,
};

constexpr ui::Phrase kPasswordNotKeptTitle{"Ingat Password", "Remember Password"};
constexpr ui::Phrase kPasswordNotKept{
    "Password tidak dapat diingat: keyring desktop tidak mau menyimpannya. Pada login berikutnya, ketik "
    "password Anda lagi.",
    "The password could not be remembered: the desktop's keyring did not keep it. Type your password again at "
    "the next login."};

// The four remember items, exclusive by use.
const char* const kRememberItems[] = {"menuIHNP", "menuIHP", "menuIK", "menuJIA"};
// The two that remember the password, which only the desktop's keyring can keep.
const char* const kPasswordItems[] = {"menuIHP", "menuIK"};
constexpr ui::Phrase kNoKeyring{
    "Keyring desktop (Secret Service) tidak menjawab, jadi password tidak dapat diingat; hanya Nama "
    "Pengguna yang diingat.",
    "The desktop's keyring (Secret Service) does not answer, so the password cannot be remembered; only the "
    "User Name is remembered."};

constexpr ui::WindowAppearance kLook{
    .flags = Qt::Window | ui::kFixedFrame,
    .backColour = kDesignBackColour,
    .size = {ui::Sizing::AtLeastDesign},
};

} // namespace

FormLogin::FormLogin(QWidget* parent, Load when) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormLogin"));
    ui::frameWindow(this, kLook);
    setWindowTitle(QStringLiteral("Login"));
    endProgram_ = [](int exitCode) { QCoreApplication::exit(exitCode); };
    build();
    if (when == Load::Now)
        load();
}

FormLogin::~FormLogin()
{
    // The worker, a member, is waited for when it goes: the check must not outlive the
    // program's shared state that it reads.
    timerProgress_->stop();
}

void FormLogin::build()
{
    auto* menuBar = named(new QMenuBar(this), "menuBar");
    menuMenu_ = named(menuBar->addMenu(QStringLiteral("Menu")), "menuMenu");
    menuBantuan_ = named(menuBar->addMenu(QString()), "menuBantuan");
    auto item = [](QMenu* menu, const char* name) { return named(menu->addAction(QString()), name); };

    QAction* newAccount = item(menuMenu_, "menuBuatAkunBaru");
    menuMenu_->addSeparator();
    QMenu* remember = named(menuMenu_->addMenu(QString()), "menuIngatSaya");
    remember->setToolTipsVisible(true); // why an item is greyed
    auto* rememberGroup = new QActionGroup(this);
    rememberGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const char* name : kRememberItems) {
        if (QLatin1String(name) == QLatin1String("menuJIA")) {
            // Why the password items are greyed, said where a screen reader reads (a tooltip is
            // heard by nobody), and where the eye looks; there only while it is so.
            QAction* reason = item(remember, "menuTanpaKeyring");
            reason->setEnabled(false);
            reason->setVisible(false);
            remember->addSeparator();
        }
        QAction* a = item(remember, name);
        a->setCheckable(true);
        rememberGroup->addAction(a);
    }
    QAction* keyboard = item(menuMenu_, "menuKV");
    menuMenu_->addSeparator();
    menuKB_ = item(menuMenu_, "menuKB");
    menuKB_->setCheckable(true);
    menuMenu_->addSeparator();
    addLanguageItem(menuMenu_, this, [this] { followLanguage(); });
    menuMenu_->addSeparator();
    QAction* exit = item(menuMenu_, "menuKeluar");
    QAction* help = item(menuBantuan_, "menuPusatBantuan");
    menuBantuan_->addSeparator();
    QAction* website = item(menuBantuan_, "menuKW");

    textPengguna_ = named(new QLineEdit, "textPengguna");
    textPassword_ = named(new QLineEdit, "textPassword");
    for (QLineEdit* box : {textPengguna_, textPassword_}) {
        ui::setControlKind(box, ui::ControlKind::XPText);
        box->setMinimumWidth(ui::twipsToPixels(2535));
    }
    ui::maskAsPassword(textPassword_);
    common::CopyGuard::guardBox(textPassword_); // shown when the star mask is off
    auto* label1 = named(new QLabel, "Label1");
    label1->setBuddy(textPengguna_);
    auto* label3 = named(new QLabel(QStringLiteral("Password")), "Label3");
    label3->setBuddy(textPassword_);
    textPassword_->setAccessibleName(label3->text());

    auto* grid = new QGridLayout;
    grid->addWidget(label1, 0, 0);
    grid->addWidget(named(new QLabel(QStringLiteral(":")), "Label2"), 0, 1);
    grid->addWidget(textPengguna_, 0, 2);
    grid->addWidget(label3, 1, 0);
    grid->addWidget(named(new QLabel(QStringLiteral(":")), "Label4"), 1, 1);
    grid->addWidget(textPassword_, 1, 2);
    grid->setColumnStretch(2, 1);

    progress_ = named(new QProgressBar, "Progress");
    progress_->setRange(0, kProgressEnd);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(ui::twipsToPixels(1215));
    labelLogin_ = named(new QLabel(QStringLiteral("Loging...")), "LabelLogin");
    auto* mark = named(new QLabel(QStringLiteral("--Veltrano--")), "Label5");
    QFont markFont(QStringLiteral("Agency FB"), 8);
    markFont.setItalic(true);
    mark->setFont(markFont);
    QPalette markPalette = mark->palette();
    markPalette.setColor(QPalette::WindowText, ui::fromBgr(kMarkColour));
    mark->setPalette(markPalette);
    auto* login = named(new ui::ThemedButton(QStringLiteral("&Login")), "cmLogin");
    QFont bold = login->font();
    bold.setBold(true);
    login->setFont(bold);
    login->setDefault(true);
    cmLogin_ = login;

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(progress_);
    bottom->addWidget(labelLogin_);
    bottom->addStretch();
    bottom->addWidget(mark);
    bottom->addWidget(login);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    timerProgress_ = named(new QTimer(this), "TimerProgress");
    timerProgress_->setInterval(kProgressInterval);
    connect(timerProgress_, &QTimer::timeout, this, &FormLogin::tick);

    connect(login, &QPushButton::clicked, this, &FormLogin::cmLogin_Click);
    connect(textPengguna_, &QLineEdit::returnPressed, this, &FormLogin::cmLogin_Click);
    connect(textPassword_, &QLineEdit::returnPressed, this, &FormLogin::cmLogin_Click);
    // The check uses what the boxes hold when the progress ends: an edit meanwhile runs it again.
    for (QLineEdit* box : {textPengguna_, textPassword_})
        connect(box, &QLineEdit::textEdited, this, [this] { boxesChangedMeanwhile_ = inProgress_; });
    connect(newAccount, &QAction::triggered, this, &FormLogin::menuBuatAkunBaru_Click);
    connect(menuKB_, &QAction::triggered, this, &FormLogin::menuKB_Click);
    connect(keyboard, &QAction::triggered, this, &FormLogin::menuKV_Click);
    connect(help, &QAction::triggered, this, &FormLogin::menuPusatBantuan_Click);
    connect(website, &QAction::triggered, this, &FormLogin::menuKW_Click);
    connect(exit, &QAction::triggered, this, &FormLogin::menuKeluar_Click);
    drawMenuEntries();
}

void FormLogin::drawMenuEntries()
{
    // Such as the restore of a backup onto a new computer, before any account exists here.
    entryItems_.draw(this, core::MenuWindow::Login, [this](const core::MenuEntry& entry) {
        if (entry.onOwner)
            common::guarded(this, [this, &entry] { entry.onOwner(this); });
    });
}

void FormLogin::load()
{
    // The window may have been made before the libraries added their entries.
    drawMenuEntries();
    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    // The size follows the captions and fonts the load gave.
    ui::fixWindowSize(this, kLook);
}

void FormLogin::followLanguage()
{
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
}

void FormLogin::AturKontrol()
{
    bool noAccount = false;
    common::guarded(this, [&noAccount] {
        core::OpenLoginDatabase();
        // A restore or a removal that ended half-way is finished or undone before anything counts
        // accounts.
        settleUnfinishedRestores(core::LoginConnection());
        settleUnfinishedRemovals(core::LoginConnection());
        db::Statement any = core::LoginConnection().prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tbLogin)"));
        noAccount = any.step() && any.int64(0) == 0;
    });
    textPengguna_->clear();
    textPassword_->clear();
    if (noAccount)
        menuBuatAkunBaru_Click();
    progress_->setValue(0);
    progress_->hide();
    labelLogin_->hide();

    // The design state, which a key that holds nothing leaves as it is.
    for (const char* name : kRememberItems)
        findChild<QAction*>(QLatin1String(name))->setChecked(false);
    menuKB_->setChecked(true);
    // Without a keyring the password items stay as stored, greyed: the name alone is remembered.
    keyringAnswers_ = platform::DesktopKeyring::answers();
    for (const char* name : kPasswordItems)
        findChild<QAction*>(QLatin1String(name))->setEnabled(keyringAnswers_);
    findChild<QAction*>(QStringLiteral("menuTanpaKeyring"))->setVisible(!keyringAnswers_);
    AmbilPengaturanDariREGISTRY();
    textPassword_->setEchoMode(menuKB_->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
    // The Close rule, always-on-top and the fonts come with the window's dressing.
}

void FormLogin::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormLogin::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    entryItems_.caption(core::UiLanguage());
    for (const char* name : kPasswordItems)
        findChild<QAction*>(QLatin1String(name))->setToolTip(keyringAnswers_ ? QString() : core::say(kNoKeyring));
}

void FormLogin::AmbilPengaturanDariREGISTRY()
{
    const QHash<QString, QString> stored = readRemembered();
    for (const RememberedValue& v : rememberedValues()) {
        const QString key = QLatin1String(v.key);
        const auto found = stored.find(key);
        if (found == stored.end())
            continue;
        if (v.kind == RememberedValue::Check)
            findChild<QAction*>(key)->setChecked(*found == checkText(true));
        else
            findChild<QLineEdit*>(key)->setText(*found);
    }
}

void FormLogin::takeRememberedAgain()
{
    textPengguna_->clear();
    textPassword_->clear();
    AmbilPengaturanDariREGISTRY();
    textPassword_->setEchoMode(menuKB_->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}

void FormLogin::SimpanPengaturanKeREGISTRY()
{
    auto checked = [this](const char* name) { return findChild<QAction*>(QLatin1String(name))->isChecked(); };
    const bool nothing = checked("menuJIA");
    const bool asksPassword = !nothing && (checked("menuIHP") || checked("menuIK"));
    const bool password = asksPassword && keyringAnswers_;
    const bool name = !nothing && (checked("menuIHNP") || checked("menuIK") || (asksPassword && !password));

    QHash<QString, QString> values;
    for (const RememberedValue& v : rememberedValues())
        if (v.kind == RememberedValue::Check)
            values.insert(QLatin1String(v.key), checkText(checked(v.key)));
    values.insert(QStringLiteral("textPengguna"), name ? textPengguna_->text() : QString());
    values.insert(QStringLiteral("textPassword"), password ? textPassword_->text() : QString());
    // A settings file that cannot be written costs only the remembered values: the user is
    // logged in already. A password the keyring refused is said, or the person would count on it.
    if (writeRemembered(values, textPengguna_->text()) == RememberedWrite::PasswordNotKept)
        platform::MessageBox::exclamation(this, core::say(kPasswordNotKeptTitle), core::say(kPasswordNotKept));
}

void FormLogin::cmLogin_Click()
{
    if (inProgress_)
        return;
    const QString title = core::say({"Nama Pengguna?", "User Name?"});
    if (textPengguna_->text().isEmpty()) {
        platform::MessageBox::exclamation(this, title,
                                          core::say({"Silahkan isi Nama Pengguna!", "Put in UserName please!"}));
        textPengguna_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (textPassword_->text().isEmpty()) {
        platform::MessageBox::exclamation(this, title,
                                          core::say({"Silahkan isi Password Anda!", "Put in Your Password please!"}));
        textPassword_->setFocus(Qt::OtherFocusReason);
        return;
    }
    inProgress_ = true;
    progressDone_ = false;
    boxesChangedMeanwhile_ = false;
    progress_->setValue(0);
    progress_->show();
    labelLogin_->show();
    cmLogin_->setEnabled(false);
    menuMenu_->menuAction()->setEnabled(false);
    menuBantuan_->menuAction()->setEnabled(false);
    setBoxColour(ui::fromBgr(kBusyBoxColour));
    startCheck();
    timerProgress_->start();
    setFocus(Qt::OtherFocusReason);
}

void FormLogin::startCheck()
{
    checkedName_ = textPengguna_->text();
    lookUpFailure_.reset();
    check_ = std::make_shared<LoginCheck>();
    QList<AccountCandidate> candidates;
    try {
        core::OpenLoginDatabase();
        candidates = findAccounts(core::LoginConnection(), checkedName_);
    } catch (const db::Error& error) {
        lookUpFailure_ = error;
        return;
    }
    if (candidates.isEmpty())
        return; // refused without a worker: there is nothing to verify
    // The worker holds its own copy of the password and wipes it when the check is done.
    worker_.start(
        [candidates, password = common::privateCopy(textPassword_->text())]() mutable {
            LoginCheck check = checkLogin(candidates, password);
            crypto::wipe(password);
            return check;
        },
        [this](LoginCheck check) {
            *check_ = std::move(check);
            handOverWhenReady();
        });
}

void FormLogin::tick()
{
    if (!inProgress_ || progressDone_)
        return;
    progress_->setValue(progress_->value() + 1);
    if (progress_->value() < kProgressEnd)
        return;
    timerProgress_->stop();
    progressDone_ = true;
    handOverWhenReady();
}

void FormLogin::handOverWhenReady()
{
    if (!progressDone_ || worker_.isBusy())
        return; // the other of the two calls this again
    if (boxesChangedMeanwhile_) {
        boxesChangedMeanwhile_ = false;
        startCheck();
        if (worker_.isBusy())
            return;
    }
    // Exceptions never cross the event loop; the window always comes back to idle.
    common::guarded(this, [this] { LOGIN(); });
    backToIdle();
}

void FormLogin::LOGIN()
{
    if (lookUpFailure_) {
        const db::Error error = *lookUpFailure_;
        lookUpFailure_.reset();
        throw error;
    }
    LoginCheck& check = *check_;
    switch (check.outcome) {
    case LoginCheck::Refused:
        common::ShowWrongLoginBox(this);
        textPengguna_->setFocus(Qt::OtherFocusReason);
        return;
    case LoginCheck::DatabaseFailed: showUserDatabaseBox(checkedName_, check.failureIn(core::UiLanguage())); return;
    case LoginCheck::Verified: handOver(check); return;
    }
}

void FormLogin::handOver(LoginCheck& check)
{
    core::Session& session = core::Session::instance();
    session.logIn(check.storedName, check.passwordHash, std::move(check.key));
    auto forget = [&session] {
        core::UserConnection().close();
        core::DataLoginConnection().close();
        session.logOut();
    };
    // An account of a release before the page cipher is moved in first, before anything uses it:
    // its user database, then its biography in the login database (clear values only, so once
    // done it writes nothing; a move a crash cut short is finished here), and the plain copies an
    // upgrade kept beside it.
    if ((check.needsSealing || check.keepsPlainCopies) && !moveIntoSealedPages(this, check.needsSealing)) {
        forget();
        return;
    }
    try {
        sealBiography(core::LoginConnection(), session.userName(), session.recordKey());
    } catch (const db::Error& error) {
        // What stays clear is as it was; the login goes on.
        common::ShowErrorBox(error);
    }
    core::MainWindowHost::Outcome outcome;
    try {
        core::MainWindowHost* host = core::windowHooks().mainWindowHost;
        if (!host)
            throw db::Error(QStringLiteral("The main window is not part of this build."));
        outcome = host->showMainWindow(checkedName_);
    } catch (const db::Error& error) {
        forget();
        showUserDatabaseBox(checkedName_, error.description(core::UiLanguage()));
        return;
    } catch (...) {
        forget();
        throw;
    }
    if (outcome == core::MainWindowHost::Outcome::OtherCopyRuns) {
        // The running copy was asked to show itself; this one ends without remembering anything.
        forget();
        endProgram_(0);
        return;
    }
    SimpanPengaturanKeREGISTRY();
    // Loaded again, hidden, with what was just remembered, until a log-out shows it.
    hide();
    load();
}

void FormLogin::showUserDatabaseBox(const QString& typedName, const QString& why)
{
    common::ShowUserDatabaseBox(this, typedName, why);
    textPengguna_->setFocus(Qt::OtherFocusReason);
}

void FormLogin::backToIdle()
{
    timerProgress_->stop();
    inProgress_ = false;
    progressDone_ = false;
    check_.reset();
    progress_->hide();
    labelLogin_->hide();
    cmLogin_->setEnabled(true);
    menuMenu_->menuAction()->setEnabled(true);
    menuBantuan_->menuAction()->setEnabled(true);
    setBoxColour(ui::fromBgr(kIdleBoxColour));
}

void FormLogin::setBoxColour(const QColor& colour)
{
    for (QLineEdit* box : {textPengguna_, textPassword_}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, colour);
        box->setPalette(palette);
    }
}

void FormLogin::menuBuatAkunBaru_Click()
{
    FormBuatAkunBaru window(this);
    window.exec();
    followLanguage(); // a switch made there
}

void FormLogin::menuKB_Click()
{
    // The item checks and unchecks itself; the box follows.
    textPassword_->setEchoMode(menuKB_->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
    textPassword_->setFocus(Qt::OtherFocusReason);
}

void FormLogin::menuKV_Click()
{
    core::StartOutsideProgram(core::OutsideProgram::VirtualKeyboard, this);
}

void FormLogin::menuPusatBantuan_Click()
{
    common::OpenHelpCentre(this);
}

void FormLogin::menuKW_Click()
{
    // The desktop's answer is not looked at.
    core::OpenMakerEndpoint(core::MakerEndpoint::HomePage);
}

void FormLogin::menuKeluar_Click()
{
    if (platform::MessageBox::question(this, core::say({"Keluar?", "Exit?"}),
                                       core::say({"Anda yakin ingin keluar?", "Are you sure to exit?"})) !=
        platform::MessageBox::Yes)
        return;
    MatikanProcessTool();
    // Nothing is saved on the way out; the program's own process ends last, and cleanly.
    endProgram_(0);
}

QStringList FormLogin::ExitImageNames()
{
    // The program's own image keeps the Windows name; the terminator matches names without
    // regard to a ".exe" ending, so it stands for this program's executable "ktn".
    return core::CompanionImageNames() << QStringLiteral("ktn.exe");
}

void FormLogin::MatikanProcessTool()
{
    for (const QString& image : ExitImageNames())
        platform::ProcessTerminator::terminateByName(image);
}

} // namespace login
