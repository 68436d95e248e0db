#include "main/FORM_UTAMA.h"

#include "common/CopyGuard.h"
#include "common/FormPengaturan.h"
#include "common/FormRiwayatAktivitas.h"
#include "common/Guarded.h"
#include "common/LogOutBox.h"
#include "common/LogOutRun.h"
#include "common/PasswordGeneratorButton.h"
#include "common/SessionLock.h"
#include "common/WindowLooks.h"
#include "core/ActivityHistory.h"
#include "core/CategoryListing.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/DataCategory.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "core/SecretClipboard.h"
#include "core/SettingsTable.h"
#include "core/Session.h"
#include "core/TimeText.h"
#include "core/WindowHooks.h"
#include "db/ChangeFeed.h"
#include "db/Error.h"
#include "db/RecordsetModel.h"
#include "desktop/MessageBox.h"
#include "main/ToolCommands.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace main_window {
namespace {

using ui::twipsToPixels;

constexpr int kClientWidth = 12840;
constexpr int kClientHeight = 7875 - StatusPanels::kHeightTwips; // the part above the status bar
constexpr int kBannerHeight = 1320;
constexpr int kGroupColumnWidth = 2400; // up to the list, which overlaps the group frames' right edge
constexpr int kListWidth = 10335;
constexpr int kListHeight = 5295;
constexpr int kCommandFrameHeight = 615;
constexpr int kLogOutBarTopShown = 7570;
constexpr int kLogOutBarTopHidden = 7200;

constexpr quint32 kWindowColour = 0xE0E0E0;
constexpr quint32 kGroupHeaderColour = 0x808080;
constexpr quint32 kCategoryButtonColour = 0xD2CECF;
constexpr quint32 kCommandColour = 0xC0C0C0;
constexpr quint32 kBannerColour = 0x202020; // the strip when the banner picture is missing
constexpr int kGroupHeaderStyle = 1;
constexpr int kCategoryButtonStyle = 5;
constexpr int kCommandStyle = 3;

constexpr int kClockIntervalMs = 250; // the clock shows seconds at most; four ticks a second suffice

// Whether the status bar shows, kept as "True" or "False"; nothing stored, or anything else,
// shows it.
constexpr const char* kShownChoices[] = {"False", "True"};
constexpr core::SettingRow kSettingRows[] = {core::choiceRow("menuBS", kShownChoices, 1)};
constexpr core::SettingsTable kSettings{"FormUtama", kSettingRows};
const char kBannerPicture[] = "/image/banner_hitam.bmp";

const ui::Phrase kDatabaseReady = {"Database Siap!", "Database Ready!"};
const ui::Phrase kLockedNote = {"Terkunci", "Locked"};

// The popup item's caption tells the state of the passwords in the list.
const ui::Phrase kShowPasswords = {"Tampilkan Password", "Show Passwords"};
const ui::Phrase kHidePasswords = {"Sembunyikan Password", "Hide Passwords"};
const ui::Phrase kListName = {"Daftar data", "Records"};
const ui::Phrase kListDescription = {
    "Data kategori yang dipilih; panah atas dan bawah memilih, klik kanan membuka menunya.",
    "The records of the chosen category; the up and down arrows select, a right-click opens its menu."};
// A user database that cannot be used: the first line of its description.
const ui::Phrase kUnusable = {"Database pengguna tidak dapat digunakan.\n", "The user database cannot be used.\n"};
const ui::Phrase kNoLoginData = {"Data login akun ini tidak ada di dalamnya.",
                                 "It holds no login data of this account."};

// Every caption that changes with the language, besides the category buttons and the
// new-record items (whose captions the category tables hold) and the passwords item (whose
// caption follows the list). "Menu", "View", "Tools", the list's right-click menu and the six
// program items of Tools read the same in both languages and are set when the window is built;
// the window's own caption is the login's.
const ui::Caption kCaptions[] = {
    {"cmAkunDesktop", {"Akun Desktop", "Desktop Account"}},
    {"cmAkunWeb", {"Akun Web", "Web Account"}},
    {"cmBaru", {"&Baru", "&New"}},
    {"cmManage", {"&Manage", "&Manage"}},
    {"cmRefresh", {"&Refresh", "&Refresh"}},
    {"menuBaru", {"Baru", "New"}},
    {"menuAkun", {"Akun", "Account"}},
    {"menuLogOut", {"Log Out", "Log Out"}},
    {"menuBS", {"Bar Status", "Status Bar"}},
    {"menuTabelFilter", {"Tabel Filter", "Filter Table"}},
    {"menuRA", {"Riwayat Aktivitas", "History Activity"}},
    {"menuaPengaturan", {"Pengaturan", "Settings"}},
    {"menuPusatBantuan", {"Pusat Bantuan", "Help Center"}},
    {"menuKH", {"Kunjungi Homepage", "Visit Website"}},
    {"menuPVT", {"Periksa Versi Terbaru", "Check for Update"}},
    {"menuHubungiDeveloper", {"Hubungi Developer", "Contact Developer"}},
    {"menuTKTN", {"Tentang - Kestrana", "About - Kestrana"}},
    {"menuBantuan", {"Bantuan", "Help"}},
};

// The whole captions table of the window, in one place.
std::span<const ui::Caption> windowCaptions()
{
    static const std::vector<ui::Caption> all = [] {
        std::vector<ui::Caption> rows(std::begin(kCaptions), std::end(kCaptions));
        for (const core::CategoryDescriptor& c : core::kCategories) {
            rows.push_back({c.button, c.caption});
            rows.push_back({c.newMenuItem, c.newMenuCaption});
        }
        return rows;
    }();
    return all;
}

ui::ThemedButton* themedButton(const char* name, int style, quint32 colour, int widthTwips, int heightTwips)
{
    auto* b = ui::designedButton(name, style, colour);
    b->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    return b;
}

// The description of a user database that cannot be used, in the interface language.
[[noreturn]] void failUnusable(const QString& detail, long number = db::Error::kGenericFailure)
{
    throw db::Error(core::say(kUnusable) + detail, number);
}

void reopenOnUser(db::Database& connection)
{
    try {
        core::ReopenUserConnection(connection);
    } catch (const db::Error& e) {
        if (e.kind() == db::Error::Kind::Foreign)
            throw; // told in the words the login uses for it
        failUnusable(e.description(), e.number());
    }
}

// The buttons' pictures: the desktop icon theme's icon, else the program's own.
constexpr ui::ButtonPicture kCategoryPictures[] = {
    {"cmIdentitasPribadi", "user-info", "identity"},
    {"cmBukuAlamat", "x-office-address-book", "address-book"},
    {"cmUlangTahun", "emblem-favorite", "birthday"},
    {"cmAgenda", "x-office-calendar", "agenda"},
    {"cmRegistrasiSoftware", "dialog-password", "serial-key"},
    {"cmJejaringSosial", "system-users", "social"},
    {"cmElectronicMail", "internet-mail", "mail"},
    {"cmForumInternet", "internet-group-chat", "forum"},
    {"cmFTP", "folder-remote", "ftp"},
    {"cmBlogging", "text-html", "blog"},
};
constexpr ui::WindowAppearance kLook{
    .flags = Qt::Window | ui::kFixedFrame | Qt::WindowCloseButtonHint,
    .backColour = kWindowColour,
    .kind = ui::WindowKind::MainWindow,
    .colouredKinds = ui::ColourWindow | ui::ColourFrames | ui::ColourXPFrames,
    .fonts = ui::FontKinds::ButtonsAndLabels,
    .pictures = {kCategoryPictures},
};

} // namespace

FORM_UTAMA::FORM_UTAMA(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FORM_UTAMA"));
    setWindowTitle(bareCaption());
    ui::frameWindow(this, kLook);
    build();

    AturKontrol();
    PENGATURAN_FORM();
    PENGATURAN_BAHASA();
    PENGATURAN_WARNA();
    // After the no-Close rule's own filter, so that this one sees a close first.
    installEventFilter(this);

    // Commits of this process are told to the windows that wrote them; one of another process is
    // found by the clock's look.
    connect(&db::ChangeFeed::instance(), &db::ChangeFeed::committed, this, [this](const db::Change& change) {
        if (change.kind == db::Change::Kind::Elsewhere)
            listAgainAfterElsewhere();
    });
    TimerWaktu_->start();
    timerDefaultTampilkanData_->start();
    tick();
}

FORM_UTAMA::~FORM_UTAMA() = default;

void FORM_UTAMA::build()
{
    QFont design;
    design.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    design.setPointSizeF(9.75);
    setFont(design);

    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    banner_ = new QLabel;
    banner_->setObjectName(QStringLiteral("banner"));
    banner_->setFixedHeight(twipsToPixels(kBannerHeight));
    banner_->setScaledContents(true);
    column->addWidget(banner_);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildCategoryColumn());
    body->addWidget(buildListColumn());
    body->addStretch();
    column->addLayout(body, 1);
    setCentralWidget(client);

    buildMenus();
    buildStatusBar();
    connectCommands();

    ProgressLogOut_ = new QProgressBar(this);
    ProgressLogOut_->setObjectName(QStringLiteral("ProgressLogOut"));
    ProgressLogOut_->setRange(0, 100);
    ProgressLogOut_->setValue(0);
    ProgressLogOut_->hide();

    TimerWaktu_ = new QTimer(this);
    TimerWaktu_->setObjectName(QStringLiteral("TimerWaktu"));
    TimerWaktu_->setInterval(kClockIntervalMs);
    connect(TimerWaktu_, &QTimer::timeout, this, &FORM_UTAMA::tick);

    timerDefaultTampilkanData_ = new QTimer(this);
    timerDefaultTampilkanData_->setObjectName(QStringLiteral("timerDefaultTampilkanData"));
    timerDefaultTampilkanData_->setSingleShot(true);
    timerDefaultTampilkanData_->setInterval(1);
    connect(timerDefaultTampilkanData_, &QTimer::timeout, this, &FORM_UTAMA::timerDefaultTampilkanData_Timer);

    // The window keeps its design size; only the status bar's visibility changes its height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* FORM_UTAMA::buildCategoryColumn()
{
    auto* columnWidget = new QWidget;
    columnWidget->setFixedWidth(twipsToPixels(kGroupColumnWidth));
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const auto groupHeader = [column](const char* frameName, const char* buttonName) {
        auto* frame = new QFrame;
        frame->setObjectName(QLatin1String(frameName));
        ui::setControlKind(frame, ui::ControlKind::Frame);
        frame->setFixedSize(twipsToPixels(kGroupColumnWidth), twipsToPixels(735));
        auto* inside = new QHBoxLayout(frame);
        inside->setContentsMargins(0, twipsToPixels(75), 0, twipsToPixels(45));
        inside->addWidget(themedButton(buttonName, kGroupHeaderStyle, kGroupHeaderColour, kGroupColumnWidth, 615));
        column->addWidget(frame);
        column->addSpacing(twipsToPixels(15));
    };
    std::optional<core::CategoryGroup> group;
    for (const core::CategoryDescriptor& c : core::kCategories) {
        if (c.group != group) {
            if (group)
                column->addSpacing(twipsToPixels(150));
            group = c.group;
            if (c.group == core::CategoryGroup::AkunDesktop)
                groupHeader("FrameAkunDesktop", "cmAkunDesktop");
            else
                groupHeader("FrameAkunWeb", "cmAkunWeb");
        }
        // Wider than the design's 2145 twips from 240, nearly the column's width: the stand-in
        // for the narrow design font is wider, and a selected caption in bold must fit beside
        // its picture.
        auto* row = new QHBoxLayout;
        row->setContentsMargins(twipsToPixels(30), 0, 0, 0);
        row->addWidget(themedButton(c.button, kCategoryButtonStyle, kCategoryButtonColour, 2370, 375));
        row->addStretch();
        column->addLayout(row);
    }
    column->addStretch();
    return columnWidget;
}

QWidget* FORM_UTAMA::buildListColumn()
{
    auto* columnWidget = new QWidget;
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, twipsToPixels(120), 0, 0);
    column->setSpacing(twipsToPixels(105));

    // The list shows what a category loader puts in it; the login's binding of the data
    // control alone does not fill it.
    model_ = new db::RecordsetModel(ADODC_UTAMA_, this);
    model_->showNothing();
    LV_ = new QTableView;
    LV_->setObjectName(QStringLiteral("LV"));
    LV_->setModel(model_);
    LV_->setFixedSize(twipsToPixels(kListWidth), twipsToPixels(kListHeight));
    LV_->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_->setSelectionMode(QAbstractItemView::SingleSelection);
    LV_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_->setTabKeyNavigation(false); // the arrows move among the rows; Tab goes on to New, Manage...
    LV_->setShowGrid(false);
    LV_->setWordWrap(false);
    LV_->verticalHeader()->hide();
    // Every row is one line high, so only the rows in sight are ever asked for.
    LV_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LV_->verticalHeader()->setDefaultSectionSize(LV_->fontMetrics().height() + 4);
    LV_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LV_->horizontalHeader()->setHighlightSections(false);
    model_->followSelection(LV_->selectionModel());
    // Ctrl+C on a shown password copies it as a secret.
    common::CopyGuard::guardCopies(LV_);
    // The popup opens as the right button goes down on the list (see eventFilter).
    LV_->setContextMenuPolicy(Qt::PreventContextMenu);
    LV_->viewport()->installEventFilter(this);
    column->addWidget(LV_);

    auto* commands = new QGroupBox;
    commands->setObjectName(QStringLiteral("XPFrame1"));
    ui::setControlKind(commands, ui::ControlKind::XPFrame);
    commands->setFixedSize(twipsToPixels(kListWidth), twipsToPixels(kCommandFrameHeight));
    auto* row = new QHBoxLayout(commands);
    row->setContentsMargins(twipsToPixels(120), twipsToPixels(120), 0, twipsToPixels(120));
    row->setSpacing(twipsToPixels(15));
    for (const char* name : {"cmBaru", "cmManage", "cmRefresh"})
        row->addWidget(themedButton(name, kCommandStyle, kCommandColour, 1425, 375));
    row->addStretch();
    column->addWidget(commands);
    column->addStretch();
    return columnWidget;
}

void FORM_UTAMA::buildStatusBar()
{
    status_.build(statusBar());
    QAction* statusBarItem = action("menuBS");
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    connect(statusBarItem, &QAction::triggered, this, [this](bool checked) {
        showStatusBar(checked);
        common::guarded(this, [checked] {
            core::AppendActivityEntry(checked ? ui::Phrase{"Status bar ditampilkan", "Status bar is viewed"}
                                              : ui::Phrase{"Status bar disembunyikan", "Status bar is hide"});
        });
        kSettings.save({{checked ? 1 : 0, {}}});
    });
}

ui::ThemedButton* FORM_UTAMA::button(const char* name) const
{
    return findChild<ui::ThemedButton*>(QLatin1String(name));
}

ui::ThemedButton* FORM_UTAMA::button(core::DataCategory category) const
{
    return button(core::descriptor(category).button);
}

QString FORM_UTAMA::categoryCaption(core::DataCategory category) const
{
    return button(category)->text();
}

QLabel* FORM_UTAMA::panel(int number) const
{
    return status_.panel(number);
}

QString FORM_UTAMA::panelText(int number) const
{
    return status_.text(number);
}

void FORM_UTAMA::setPanelText(int number, const QString& text)
{
    status_.setText(number, text);
}

void FORM_UTAMA::showStatusNote(const QString& note)
{
    status_.showNote(note);
}

void FORM_UTAMA::showLastingNote(const char* panel, const LastingNote& note)
{
    status_.showLasting(panel, note, core::UiLanguage());
}

QString FORM_UTAMA::dateText(const QDate& date, int language)
{
    return core::dateText(date, language);
}

void FORM_UTAMA::tick()
{
    status_.showTime(platform::Clock::now(), core::UiLanguage());
    const core::Session& session = core::Session::instance();
    if (session.isLoggedIn() && !session.isLocked())
        db::ChangeFeed::instance().look();
}

void FORM_UTAMA::SambungkanADODC_UTAMA()
{
    reopenOnUser(core::UserConnection());
}

void FORM_UTAMA::SambungkanADODC_DataLogin()
{
    reopenOnUser(core::DataLoginConnection());
}

void FORM_UTAMA::AturKontrol()
{
    SambungkanADODC_UTAMA();
    SambungkanADODC_DataLogin();
    AdodcDataLogin_.setConnection(core::DataLoginConnection());
    try {
        AdodcDataLogin_.open(db::Query::all(QStringLiteral("tbDataLogin")));
    } catch (const db::Error& e) {
        failUnusable(e.description(), e.number());
    }
    if (AdodcDataLogin_.recordCount() == 0)
        failUnusable(core::say(kNoLoginData));

    // The group headers only head their groups.
    for (const char* frame : {"FrameAkunWeb", "FrameAkunDesktop"})
        findChild<QFrame*>(QLatin1String(frame))->setEnabled(false);
    AturStatusBawah();
    MatikanTombolNavigasi();
    setPanelText(1, kDatabaseReady.in(core::UiLanguage()));
    loadBanner();
}

void FORM_UTAMA::loadBanner()
{
    QImageReader reader(platform::Paths::programFolder() + QLatin1String(kBannerPicture));
    const QImage picture = reader.read();
    if (!picture.isNull()) {
        banner_->setPixmap(QPixmap::fromImage(picture));
        return;
    }
    // No picture: a plain strip, so the window looks the same minus the artwork.
    banner_->clear();
    QPalette strip = banner_->palette();
    strip.setColor(QPalette::Window, ui::fromBgr(kBannerColour));
    banner_->setPalette(strip);
    banner_->setAutoFillBackground(true);
}

void FORM_UTAMA::PENGATURAN_FORM()
{
    if (core::settingValue(core::Setting::cekGarisGrid) == 1)
        setGridLines(true);
    QAction* item = action("menuBS");
    item->setChecked(kSettings.load().first().number == 1);
    showStatusBar(item->isChecked());
    // Always-on-top comes with the window's look (PENGATURAN_WARNA).
}

void FORM_UTAMA::PENGATURAN_BAHASA()
{
    updateCaptions();
}

void FORM_UTAMA::updateCaptions()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, windowCaptions(), language);
    action("menuTampilkanPassword")->setText((passwordsShown_ ? kHidePasswords : kShowPasswords).in(language));
    entryItems_.caption(language);
    status_.wordLasting(language);
    LV_->setAccessibleName(kListName.in(language));
    LV_->setAccessibleDescription(kListDescription.in(language));
}

void FORM_UTAMA::PENGATURAN_WARNA()
{
    // Colours and button theme, with the window's Close rule, always-on-top and program font.
    common::Dress(this, kLook);
    // The status panels are no labels of the window: they keep its design font.
    status_.keepFont(font());
}

void FORM_UTAMA::AturStatusBawah()
{
    status_.setAlignmentsAndTips(core::UiLanguage());
}

void FORM_UTAMA::MatikanTombolNavigasi()
{
    action("menuTampilkanPassword")->setEnabled(false);
    for (const char* name : {"cmBaru", "cmManage", "cmRefresh"})
        button(name)->setEnabled(false);
}

void FORM_UTAMA::AktifkanTombolNavigasi()
{
    action("menuTampilkanPassword")->setEnabled(true);
    for (const char* name : {"cmBaru", "cmManage", "cmRefresh"})
        button(name)->setEnabled(true);
}

void FORM_UTAMA::bindLogin(const QString& typedName)
{
    ADODC_UTAMA_.setConnection(core::UserConnection());
    ADODC_UTAMA_.open(core::categoryQuery(core::DataCategory::JejaringSosial));
    setWindowTitle(userCaption());
    setPanelText(2, typedName);
}

QString FORM_UTAMA::bareCaption()
{
    return QStringLiteral("Kestrana - ");
}

QString FORM_UTAMA::userCaption() const
{
    return bareCaption() + AdodcDataLogin_.field(QStringLiteral("Nama_Asli"));
}

void FORM_UTAMA::showAccountName()
{
    AdodcDataLogin_.refresh();
    if (currentCategory())
        writeCategoryCaption();
    else
        setWindowTitle(userCaption());
}

const ui::WindowAppearance& FORM_UTAMA::targetLook() const
{
    return kLook;
}

bool FORM_UTAMA::eventFilter(QObject* watched, QEvent* event)
{
    // The window has no Close, but closed by the desktop while locked (the task bar's close,
    // Alt+F4) it asks for the log-out, as the unlock dialog's close does.
    if (watched == this && event->type() == QEvent::Close && event->spontaneous() &&
        core::Session::instance().isLocked()) {
        closeEvent(static_cast<QCloseEvent*>(event));
        return true;
    }
    if (watched == LV_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton)
            MKK_->popup(press->globalPosition().toPoint());
    }
    return QMainWindow::eventFilter(watched, event);
}

void FORM_UTAMA::showStatusBar(bool shown)
{
    statusBar()->setVisible(shown);
    const int top = shown ? kLogOutBarTopShown : kLogOutBarTopHidden;
    ProgressLogOut_->setGeometry(twipsToPixels(5760), menuBar()->sizeHint().height() + twipsToPixels(top),
                                 twipsToPixels(1935), twipsToPixels(270));
    action("menuBS")->setChecked(shown);
}

void FORM_UTAMA::menuBS_Click()
{
    action("menuBS")->trigger();
}

void FORM_UTAMA::menuRA_Click()
{
    common::FormRiwayatAktivitas::showHistory();
}

void FORM_UTAMA::menuaPengaturan_Click()
{
    common::guarded(this, [this] {
        common::FormPengaturan settings(this, this);
        settings.exec();
    });
}

void FORM_UTAMA::setGridLines(bool on)
{
    LV_->setShowGrid(on);
}

QString FORM_UTAMA::addressBookCaption() const
{
    return button("cmBukuAlamat")->text();
}

void FORM_UTAMA::showLocked()
{
    // Let go of, not only closed: the connections go, and SQLite's copy of the page key with them.
    ADODC_UTAMA_.letGo();
    AdodcDataLogin_.letGo();
    model_->showNothing();
    passwordsShown_ = false;
    for (const int p : {1, 3, 4})
        setPanelText(p, QString());
    showStatusNote(kLockedNote.in(core::UiLanguage()));
    setWindowTitle(bareCaption());
    MKK_->close();
    stoppedCommands_.clear();
    for (QAction* command : findChildren<QAction*>())
        if (command->isEnabled() && !command->menu() && !common::MenuEntryItems::staysOnWhileLocked(command)) {
            command->setEnabled(false);
            stoppedCommands_.emplace_back(command);
        }
    centralWidget()->setEnabled(false);
}

void FORM_UTAMA::showUnlocked(std::optional<core::DataCategory> category)
{
    centralWidget()->setEnabled(true);
    for (const QPointer<QAction>& command : std::exchange(stoppedCommands_, {}))
        if (command)
            command->setEnabled(true);
    common::guarded(this, [this, category] {
        AturKontrol();
        setWindowTitle(userCaption());
        if (category)
            loadCategory(*category);
    });
}

} // namespace main_window
