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
#include "core/LogOutParticipants.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "core/SecretClipboard.h"
#include "core/SettingsTable.h"
#include "core/Session.h"
#include "core/TimeText.h"
#include "core/WindowHooks.h"
#include "db/Error.h"
#include "db/RecordsetModel.h"
#include "main/ToolCommands.h"
#include "platform/MessageBox.h"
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
constexpr int kStatusBarHeight = 330;
constexpr int kClientHeight = 7875 - kStatusBarHeight; // the part above the status bar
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

const QString kCaptionPrefix = QStringLiteral("Kestrana - ");
// Whether the status bar shows, kept as "True" or "False"; nothing stored, or anything else,
// shows it.
constexpr const char* kShownChoices[] = {"False", "True"};
constexpr core::SettingRow kSettingRows[] = {core::choiceRow("menuBS", kShownChoices, 1)};
constexpr core::SettingsTable kSettings{"FormUtama", kSettingRows};
const char kBannerPicture[] = "/image/banner_hitam.bmp";

// The status panels: design width (0: takes the room left), alignment and tooltip. Panel 1's
// tooltip is its own text.
struct PanelRow {
    int width;
    Qt::Alignment alignment;
    ui::Phrase tooltip;
};
const PanelRow kPanels[FORM_UTAMA::kPanelCount] = {
    {0, Qt::AlignLeft | Qt::AlignVCenter, {"", ""}},
    {2000, Qt::AlignCenter, {"Nama Pengguna", "User Name"}},
    {750, Qt::AlignCenter, {"Jumlah Data", "Data Count (Record)"}},
    {750, Qt::AlignCenter, {"Jumlah Cell", "Cell Count"}},
    {1400, Qt::AlignCenter, {"Waktu Saat Ini", "Time is Now"}},
    {2140, Qt::AlignCenter, {"Tanggal Saat Ini", "Date is Now "}},
};

// A service's own panel: narrow enough for the first panel to keep room at the default width.
constexpr int kLastingPanelWidth = 3000;

const ui::Phrase kDatabaseReady = {"Database Siap!", "Database Ready!"};
const ui::Phrase kLockedNote = {"Terkunci", "Locked"};

// The popup item's caption tells the state of the passwords in the list.
const ui::Phrase kShowPasswords = {"Tampilkan Password", "Show Passwords"};
const ui::Phrase kHidePasswords = {"Sembunyikan Password", "Hide Passwords"};
const ui::Phrase kListName = {"Daftar data", "Records"};
const ui::Phrase kListDescription = {
    "Data kategori yang dipilih; panah atas dan bawah memilih, klik kanan membuka menunya.",
    "The records of the chosen category; the up and down arrows select, a right-click opens its menu."};
const ui::Phrase kShowQuestionTitle = {"Tampilkan Password?", "Show Passwords?"};
const ui::Phrase kShowQuestion = {"Anda yakin ingin menampilkan password?", "Are You sure to show passwords"};
const ui::Phrase kManageEmpty = {"Maaf, data masih kosong.", "Sorry, data is empty"};
const ui::Phrase kManageQuestion = {"Untuk me-manage data, password harus ditampilkan.\nLanjutkan?",
                                    "For to manage data, passwords should be displayed.\nContinued?"};
const ui::Phrase kFilterEmpty = {"Tidak ada data yang akan di filter!", "No data to in the filtered!"};
const ui::Phrase kPictureUnopened = {"Gambar tidak dapat dibuka: ", "The picture cannot be opened: "};
// A user database that cannot be used: the first line of its description.
const ui::Phrase kUnusable = {"Database pengguna tidak dapat digunakan.\n", "The user database cannot be used.\n"};
const ui::Phrase kNoLoginData = {"Data login akun ini tidak ada di dalamnya.",
                                 "It holds no login data of this account."};

bool isWeb(core::DataCategory category)
{
    return core::descriptor(category).group == core::CategoryGroup::AkunWeb;
}

// The caption font the refresh reads: a Selected category button draws its caption bold.
bool captionIsBold(QWidget* button)
{
    button->ensurePolished();
    return button->font().bold();
}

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

// A menu's items with their design captions; a null name is a separator.
struct MenuItem {
    const char* name;
    const char* design;
};

QMenu* addMenu(QWidget* parentMenu, const char* name, const char* design, std::initializer_list<MenuItem> items)
{
    auto* menu = new QMenu(QString::fromUtf8(design), parentMenu);
    menu->setObjectName(QLatin1String(name));
    for (const MenuItem& item : items) {
        if (!item.name) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.design));
        action->setObjectName(QLatin1String(item.name));
    }
    return menu;
}

ui::ThemedButton* themedButton(const char* name, int style, quint32 colour, int widthTwips, int heightTwips)
{
    auto* b = ui::designedButton(name, style, colour);
    b->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    return b;
}

// Keeps a control in the system's colours whatever scheme paints the window: its ground and the
// texts drawn on it alike. A ground alone would leave the texts the scheme's own, white on the
// system's light grey under "Hitam".
void keepSystemColours(QWidget* control)
{
    const QPalette system = QApplication::palette();
    QPalette own;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (r != QPalette::NoRole)
                own.setColor(g, r, system.color(g, r));
        }
    control->setPalette(own);
    control->setAutoFillBackground(true);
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
    setWindowTitle(kCaptionPrefix);
    ui::frameWindow(this, kLook);
    build();

    AturKontrol();
    PENGATURAN_FORM();
    PENGATURAN_BAHASA();
    PENGATURAN_WARNA();
    // After the no-Close rule's own filter, so that this one sees a close first.
    installEventFilter(this);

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

void FORM_UTAMA::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    keepSystemColours(bar);

    QMenu* menu = addMenu(bar, "menuMenu", "Menu", {});
    QMenu* newRecord = addMenu(menu, "menuBaru", "Baru", {});
    std::optional<core::CategoryGroup> group;
    for (const core::CategoryDescriptor& c : core::kCategories) {
        if (group && c.group != *group)
            newRecord->addSeparator();
        group = c.group;
        QAction* item = newRecord->addAction(c.newMenuCaption.in(0));
        item->setObjectName(QLatin1String(c.newMenuItem));
    }
    menu->addMenu(newRecord);
    menu->addMenu(addMenu(menu, "menuAkun", "Akun", {{"menuLogOut", "Log Out"}}));
    bar->addMenu(menu);

    bar->addMenu(addMenu(bar, "menuView", "View",
                         {{"menuBS", "Bar Status"},
                          {nullptr, nullptr},
                          {"menuTabelFilter", "Tabel Filter"},
                          {"menuRA", "Riwayat Aktivitas"}}));
    bar->addMenu(addMenu(bar, "menuTools", "Tools",
                         {{"menuZarnquil", "Zarnquil v2.0"},
                          {"menuPlovendra", "Plovendra v1.0"},
                          {"menuMaskoret", "Maskoret v1.3"},
                          {nullptr, nullptr},
                          {"menuKV", "Keyboard Virtual"},
                          {"menuSN", "Sticky Notes"},
                          {"menuNotepad", "Notepad"},
                          {nullptr, nullptr},
                          {"menuaPengaturan", "Pengaturan"}}));
    bar->addMenu(addMenu(bar, "menuBantuan", "Bantuan",
                         {{"menuPusatBantuan", "Pusat Bantuan"},
                          {nullptr, nullptr},
                          {"menuKH", "Kunjungi HomePage"},
                          {"menuPVT", "Periksa Versi Terbaru.."},
                          {nullptr, nullptr},
                          {"menuHubungiDeveloper", "Hubungi Developer"},
                          {nullptr, nullptr},
                          {"menuTKTN", "Tentang - Kestrana.."}}));
    // What the libraries beyond this window add: each at its place, over this window.
    entryItems_.draw(this, core::MenuWindow::Main, [this](const core::MenuEntry& entry) {
        if (entry.onMain)
            common::guarded(this, [this, &entry] { entry.onMain(*this); });
    });
    // The list's right-click menu never shows in the menu bar.
    MKK_ = addMenu(this, "MKK", "Menu Klik Kanan", {{"menuTampilkanPassword", "Tampilkan Password"}});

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

void FORM_UTAMA::connectCommands()
{
    for (const core::CategoryDescriptor& c : core::kCategories) {
        const core::DataCategory category = c.category;
        connect(button(category), &QPushButton::clicked, this,
                [this, category] { common::guarded(this, [this, category] { loadCategory(category); }); });
        connect(action(c.newMenuItem), &QAction::triggered, this, [this, category] { menuBaru_Click(category); });
    }
    connect(button("cmBaru"), &QPushButton::clicked, this, &FORM_UTAMA::cmBaru_Click);
    connect(button("cmManage"), &QPushButton::clicked, this, &FORM_UTAMA::cmManage_Click);
    connect(button("cmRefresh"), &QPushButton::clicked, this, &FORM_UTAMA::cmRefresh_Click);
    connect(action("menuTampilkanPassword"), &QAction::triggered, this, &FORM_UTAMA::menuTampilkanPassword_Click);
    connect(action("menuTabelFilter"), &QAction::triggered, this, &FORM_UTAMA::menuTabelFilter_Click);
    connect(action("menuRA"), &QAction::triggered, this, &FORM_UTAMA::menuRA_Click);
    connect(action("menuaPengaturan"), &QAction::triggered, this, &FORM_UTAMA::menuaPengaturan_Click);
    connect(action("menuLogOut"), &QAction::triggered, this, &FORM_UTAMA::menuLogOut_Click);
    ConnectToolAndHelpMenus(this);
    TimerProgress_ = new QTimer(this);
    TimerProgress_->setObjectName(QStringLiteral("TimerProgress"));
    TimerProgress_->setInterval(35);
    connect(TimerProgress_, &QTimer::timeout, this, &FORM_UTAMA::TimerProgress_Timer);
}

void FORM_UTAMA::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBawah"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(twipsToPixels(kStatusBarHeight));
    keepSystemColours(bar);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("StatusBawah.panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        if (kPanels[i].width > 0)
            label->setFixedWidth(twipsToPixels(kPanels[i].width));
        else
            label->setMinimumWidth(0);
        bar->addWidget(label, kPanels[i].width > 0 ? 0 : 1);
        panels_[std::size_t(i)] = label;
    }
}

QAction* FORM_UTAMA::action(const char* name) const
{
    return findChild<QAction*>(QLatin1String(name));
}

ui::ThemedButton* FORM_UTAMA::button(const char* name) const
{
    return findChild<ui::ThemedButton*>(QLatin1String(name));
}

ui::ThemedButton* FORM_UTAMA::button(core::DataCategory category) const
{
    return button(core::descriptor(category).button);
}

QLabel* FORM_UTAMA::panel(int number) const
{
    return number >= 1 && number <= kPanelCount ? panels_[std::size_t(number - 1)] : nullptr;
}

QString FORM_UTAMA::panelText(int number) const
{
    const QLabel* p = panel(number);
    return p ? p->text() : QString();
}

void FORM_UTAMA::setPanelText(int number, const QString& text)
{
    if (QLabel* p = panel(number))
        p->setText(text);
}

QString FORM_UTAMA::categoryCaption(core::DataCategory category) const
{
    return button(category)->text();
}

void FORM_UTAMA::showStatusNote(const QString& note)
{
    setPanelText(1, note);
    panel(1)->setToolTip(note);
}

void FORM_UTAMA::showLastingNote(const char* panel, const LastingNote& note)
{
    // After the specified panels, at the bar's end; made when first needed.
    const QString name = QStringLiteral("StatusBawah.") + QLatin1String(panel);
    if (!statusBar()->findChild<QLabel*>(name)) {
        auto* label = new QLabel;
        label->setObjectName(name);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(twipsToPixels(kLastingPanelWidth));
        statusBar()->addPermanentWidget(label);
    }
    lastingNotes_[name] = note;
    wordLastingNote(name, core::UiLanguage());
}

void FORM_UTAMA::wordLastingNote(const QString& name, int language)
{
    auto* label = statusBar()->findChild<QLabel*>(name);
    const LastingNote& words = lastingNotes_[name];
    const QString note = words ? words(language) : QString();
    // Cut to the panel with an ellipsis; the whole note in its tip and for screen readers.
    const int room = label->contentsRect().width() - 2 * label->margin() - label->fontMetrics().horizontalAdvance(u' ');
    label->setText(label->fontMetrics().elidedText(note, Qt::ElideRight, room));
    label->setToolTip(note);
    label->setAccessibleName(note);
    label->setVisible(!note.isEmpty());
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
    for (const auto& [name, note] : lastingNotes_)
        wordLastingNote(name, language);
    LV_->setAccessibleName(kListName.in(language));
    LV_->setAccessibleDescription(kListDescription.in(language));
}

void FORM_UTAMA::PENGATURAN_WARNA()
{
    // Colours and button theme, with the window's Close rule, always-on-top and program font.
    common::Dress(this, kLook);
    // The status panels are no labels of the window: they keep its design font.
    for (QLabel* p : panels_)
        p->setFont(font());
}

void FORM_UTAMA::AturStatusBawah()
{
    const int language = core::UiLanguage();
    for (int i = 0; i < kPanelCount; ++i) {
        QLabel* p = panels_[std::size_t(i)];
        p->setAlignment(kPanels[i].alignment);
        p->setToolTip(i == 0 ? p->text() : kPanels[i].tooltip.in(language));
    }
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
    setWindowTitle(kCaptionPrefix + AdodcDataLogin_.field(QStringLiteral("Nama_Asli")));
    setPanelText(2, typedName);
}

const ui::WindowAppearance& FORM_UTAMA::targetLook() const
{
    return kLook;
}

QString FORM_UTAMA::dateText(const QDate& date, int language)
{
    return core::dateText(date, language);
}

void FORM_UTAMA::tick()
{
    const QDateTime now = platform::Clock::now();
    setPanelText(5, core::timeOfDayText(now.time()));
    setPanelText(6, dateText(now.date(), core::UiLanguage()));
}

void FORM_UTAMA::timerDefaultTampilkanData_Timer()
{
    timerDefaultTampilkanData_->stop();
    if (const auto start = core::categoryAt(core::settingValue(core::Setting::CmbDefaultTampilkanData)))
        common::guarded(this, [this, start] { loadCategory(*start); });
    // What the session starts besides comes only now, behind the first list.
    for (const core::SessionStartParticipant& run : core::sessionStartParticipants())
        common::guarded(this, run);
}

void FORM_UTAMA::loadCategory(core::DataCategory category)
{
    // A window that closed under the lock may still ask for its list; the unlock lists it.
    if (core::Session::instance().isLocked())
        return;
    const bool web = isWeb(category);
    action("menuTabelFilter")->setEnabled(!web);
    for (const core::CategoryDescriptor& c : core::kCategories)
        button(c.category)->setSelected(c.category == category);
    listCategory(category, false);
    writeCategoryCaption();
    AktifkanTombolNavigasi();
    setPanelText(1, button(category)->text());
    writeCounts();
    AturStatusBawah();
    passwordsShown_ = false;
    updateCaptions();
    action("menuTampilkanPassword")->setEnabled(web);
    const ui::Phrase& history = core::descriptor(category).listHistory;
    core::AppendActivityEntry(history);
}

void FORM_UTAMA::listCategory(core::DataCategory category, bool passwordsShown)
{
    const int language = core::UiLanguage();
    openList(core::listingQuery(category, passwordsShown));
    model_->setColumns(core::listColumns(category, passwordsShown, language, ADODC_UTAMA_));
    const QList<core::ListColumn> columns = core::listedColumns(category, passwordsShown);
    for (int i = 0; i < columns.size(); ++i)
        LV_->horizontalHeader()->resizeSection(i, ui::twipsToPixels(columns[i].widthTwips));
    // The list orders its rows by the text of its first column, whatever the query's order,
    // and stands on its first row.
    model_->sort(0, Qt::AscendingOrder);
    model_->setCurrentRow(0);
}

void FORM_UTAMA::openList(const db::Query& query)
{
    // A query that fails leaves the data control empty, and the list with it.
    SambungkanADODC_UTAMA();
    ADODC_UTAMA_.setConnection(core::UserConnection());
    ADODC_UTAMA_.open(query);
}

void FORM_UTAMA::listOneColumn(const db::Query& query, const db::RecordsetModel::Column& column, int widthTwips)
{
    openList(query);
    model_->setColumns({column});
    LV_->horizontalHeader()->resizeSection(0, ui::twipsToPixels(widthTwips));
    model_->sort(0, Qt::AscendingOrder);
    model_->setCurrentRow(0);
}

void FORM_UTAMA::writeCategoryCaption()
{
    const auto current = currentCategory();
    if (!current)
        return;
    setWindowTitle(kCaptionPrefix + AdodcDataLogin_.field(QStringLiteral("Nama_Asli")) + QStringLiteral(" (") +
                   button(*current)->text() + QLatin1Char(')'));
}

void FORM_UTAMA::writeCounts()
{
    const int records = ADODC_UTAMA_.recordCount();
    setPanelText(3, QString::number(records));
    setPanelText(4, QString::number(qint64(records) * ADODC_UTAMA_.fieldCount()));
}

std::optional<core::DataCategory> FORM_UTAMA::currentCategory() const
{
    for (const core::CategoryDescriptor& c : core::kCategories)
        if (button(c.category)->isSelected())
            return c.category;
    return std::nullopt;
}

void FORM_UTAMA::cmBaru_Click()
{
    common::guarded(this, [this] {
        const auto current = currentCategory();
        if (!current)
            return;
        const core::CategoryDescriptor& info = core::descriptor(*current);
        const int language = core::UiLanguage();
        const std::unique_ptr<QDialog> editor(core::makeRecordEditor(*current, this));
        if (!editor)
            return;
        editor->setWindowTitle(info.newTitle.in(language));
        if (info.banner.indonesian) {
            // The title is set first; a banner that cannot be loaded stops the command before the
            // editor shows, and nothing is recorded.
            const QString path = platform::Paths::programFolder() + QLatin1Char('/') + info.banner.in(language);
            const QPixmap banner(path);
            if (banner.isNull())
                throw db::Error(core::say(kPictureUnopened) + path);
            if (auto* button = editor->findChild<QAbstractButton*>(QStringLiteral("Command1"))) {
                button->setIcon(QIcon(banner));
                button->setIconSize(banner.size());
            }
        }
        editor->exec();
        core::AppendActivityEntry(info.newHistory);
    });
}

void FORM_UTAMA::menuBaru_Click(core::DataCategory category)
{
    common::guarded(this, [this, category] {
        loadCategory(category);
        button(category)->setFocus();
        cmBaru_Click();
    });
}

void FORM_UTAMA::cmManage_Click()
{
    const int language = core::UiLanguage();
    if (ADODC_UTAMA_.recordCount() == 0) {
        platform::MessageBox::exclamation(this, QString(), kManageEmpty.in(language));
        return;
    }
    const auto current = currentCategory();
    const bool web = !current || isWeb(*current);
    if (web && !passwordsShown_ &&
        platform::MessageBox::question(this, QStringLiteral("Manage Data?"), kManageQuestion.in(language)) !=
            platform::MessageBox::Yes)
        return;
    if (const auto& show = core::windowHooks().manageWindow)
        common::guarded(this, [this, &show] { show(*this); });
}

void FORM_UTAMA::menuTampilkanPassword_Click()
{
    common::guarded(this, [this] {
        const int language = core::UiLanguage();
        std::optional<core::DataCategory> web;
        for (const core::CategoryDescriptor& c : core::kCategories)
            if (c.group == core::CategoryGroup::AkunWeb && button(c.category)->isSelected()) {
                web = c.category;
                break;
            }
        if (!passwordsShown_) {
            if (platform::MessageBox::question(this, kShowQuestionTitle.in(language), kShowQuestion.in(language)) ==
                    platform::MessageBox::Yes &&
                web) {
                listCategory(*web, true);
                setPanelText(1, button(*web)->text());
                passwordsShown_ = true;
                updateCaptions();
            }
        } else if (web) {
            loadCategory(*web); // hides them
        }
        writeCategoryCaption();
        AktifkanTombolNavigasi();
        writeCounts();
        AturStatusBawah();
    });
}

void FORM_UTAMA::menuTabelFilter_Click()
{
    if (ADODC_UTAMA_.recordCount() == 0) {
        platform::MessageBox::exclamation(this, QString(), kFilterEmpty.in(core::UiLanguage()));
        return;
    }
    if (const auto& show = core::windowHooks().columnView)
        common::guarded(this, [this, &show] { show(*this); });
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

void FORM_UTAMA::menuRA_Click()
{
    common::FormRiwayatAktivitas::showHistory();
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

void FORM_UTAMA::menuLogOut_Click()
{
    if (common::confirmLogOut(this, panelText(2)))
        logOutNow();
}

void FORM_UTAMA::logOutNow()
{
    if (const auto& show = core::windowHooks().logOutBox)
        logOutBox_ = show();
    ProgressLogOut_->setValue(0);
    TimerProgress_->start();
    TimerProgress_Timer();
    ProgressLogOut_->show();
    setEnabled(false);
}

void FORM_UTAMA::TimerProgress_Timer()
{
    const int value = std::min(ProgressLogOut_->value() + 1, 100);
    if (value >= 100)
        TimerProgress_->stop();
    ProgressLogOut_->setValue(value);
    if (logOutBox_)
        logOutBox_->setProgress(value);
    if (value < 100)
        return;
    if (logOutBox_)
        logOutBox_->close();
    // The user is still logged in here: what runs at a log-out reports its own failure.
    common::runLogOutParticipants(this);
    leave();
    deleteLater();
    if (const auto& show = core::windowHooks().loginWindow)
        show();
}

void FORM_UTAMA::leave()
{
    // The user leaves: the key is wiped (whatever still holds it can no longer read a secret)
    // and the user's connections let go of the file.
    core::Session::instance().logOut();
    core::UserConnection().close();
    core::DataLoginConnection().close();
    core::ActivityHistory::instance().unbind();
    ADODC_UTAMA_.letGo();
    AdodcDataLogin_.letGo();
    close();
}

void FORM_UTAMA::closeEvent(QCloseEvent* event)
{
    if (core::Session::instance().isLocked()) {
        // Closed while locked, the window logs out after the log-out's question: it never only
        // hides, leaving a locked session behind. The log-out's progress closes the window at
        // its end; a second close meanwhile waits for it.
        event->ignore();
        if (!TimerProgress_->isActive())
            common::SessionLock::askLogOut();
        return;
    }
    QMainWindow::closeEvent(event);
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
    setWindowTitle(kCaptionPrefix);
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
        setWindowTitle(kCaptionPrefix + AdodcDataLogin_.field(QStringLiteral("Nama_Asli")));
        if (category)
            loadCategory(*category);
    });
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

void FORM_UTAMA::cmRefresh_Click()
{
    common::guarded(this, [this] {
        AturKontrol();
        AturStatusBawah();
        AktifkanTombolNavigasi();
        // Every category whose button draws its caption bold is listed again: the current one.
        for (const core::CategoryDescriptor& c : core::kCategories)
            if (captionIsBold(button(c.category)))
                loadCategory(c.category);
    });
}

QString FORM_UTAMA::addressBookCaption() const
{
    return button("cmBukuAlamat")->text();
}

} // namespace main_window
