#include "common/FormPengaturan.h"

#include "common/FormKeamanan.h"
#include "common/FormMasukkanPassword.h"
#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/MenuEntries.h"
#include "core/Session.h"
#include "core/SettingsTarget.h"
#include "desktop/MessageBox.h"
#include "platform/SettingsStore.h"
#include "ui/Appearance.h"
#include "ui/ButtonRow.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace common {

using namespace core;
namespace {
constexpr quint32 kWindowColour = 0xE0E0E0; // no setting changes it

// Every caption of the window in both languages; the title, "&OK" and the ":" labels stay
// as they are in both.
const ui::Caption kCaptions[] = {
    {"cekGarisGrid", {"Garis Grid", "Grid Lines"}},
    {"cekAutoRefresh", {"Auto Refresh", "Auto Refresh"}},
    {"cekPesanKonfirmasi", {"Konfirmasi Saat data akan disimpan", "As confirmation of the data will be saved"}},
    {"cekTampilkanPesanSimpan", {"Tampilkan Pesan saat menyimpan data", "Show the message when saving the data"}},
    {"cekKosongkanInput", {"Kosongkan input saat berhasil menyimpan", "Reset Inputs when saved successed"}},
    {"CekTutupForm",
     {"Tutup jendela saat data berhasil disimpan", "Close the window when the data is successfully saved"}},
    {"cekKunciTabel", {"Kunci Tabel", "Lock Table"}},
    {"cekRiwayatAktivitas", {"Catat Aktivitas Pengguna", "Record the User Activity"}},
    {"Label1", {"Bahasa", "Language"}},
    {"Label8", {"Default Tampil data", "Shown Default Data"}},
    {"Label3", {"Format Default", "Default Format"}},
    {"Label6", {"Referensi Excel", "Reference of Excel"}},
    {"Label9", {"Hasil Pencarian", "Search Results"}},
    {"CekTutupFormCAri", {"Tutup Pencarian Saat Data Ditemukan", "Close the search window When Data Found"}},
    {"cmSID", {"Set Internal Databases", "Set Internal Databases"}},
    {"cmKeamanan", {"Keamanan...", "Security..."}},
    {"Label12", {"Tema", "Thema"}},
    {"Label13", {"Warna", "Color"}},
    {"cekAlwaysOnTop", {"Tampilan aplikasi selalu berada diatas", "Always On Top"}},
    {"XTab1", {"Umum", "General"}, 0},
    {"XTab1", {"System", "System"}, 1},
    {"XTab1", {"Penampilan", "Appearance"}, 2},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmBantuan", {"Bantuan", "Help"}},
    {"XTab1", {"Halaman pengaturan", "Settings pages"}},
};

// The check boxes of the "Umum" tab, top to bottom.
const Setting kGeneralChecks[] = {
    Setting::cekGarisGrid,      Setting::cekAutoRefresh, Setting::cekPesanKonfirmasi, Setting::cekTampilkanPesanSimpan,
    Setting::cekKosongkanInput, Setting::CekTutupForm,   Setting::cekKunciTabel,      Setting::cekRiwayatAktivitas};

struct ListRow {
    const char* label;
    Setting setting;
};
const ListRow kSystemRows[] = {{"Label1", Setting::cmbBahasa},
                               {"Label8", Setting::CmbDefaultTampilkanData},
                               {"Label3", Setting::cmbDefaultFormat},
                               {"Label6", Setting::cmbReferensiExcel},
                               {"Label9", Setting::cmbHasilPencarian}};
const ListRow kAppearanceRows[] = {{"Label12", Setting::cmbTemaTampilan}, {"Label13", Setting::cmbWarnaTampilan}};

QString keyOf(Setting s)
{
    return QLatin1String(infoOf(s).key);
}

QGroupBox* styledFrame(const QString& name)
{
    auto* frame = new QGroupBox;
    frame->setObjectName(name);
    ui::setControlKind(frame, ui::ControlKind::XPFrame);
    return frame;
}

// label ":" list, one row of a tab's grid
void addListRow(QGridLayout* grid, int row, const ListRow& r, QComboBox* list)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(r.label));
    label->setBuddy(list);
    auto* colon = new QLabel(QStringLiteral(":"));
    colon->setObjectName(QStringLiteral("LabelTitikDua"));
    grid->addWidget(label, row, 0);
    grid->addWidget(colon, row, 1);
    grid->addWidget(list, row, 2);
}

// One help page per tab.
constexpr ui::Phrase kHelpPages[] = {
    {"Umum.html", "General.html"},
    {"System.html", "System1.html"},
    {"Penampilan.html", "Appearance.html"},
};
// The window's design size, grown to fit the captions.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kWindowColour,
    .size = {ui::Sizing::AtLeastDesign, 5415, 4560},
    .helpPages = kHelpPages,
    .kind = ui::WindowKind::SettingsWindow,
    .colouredKinds = ui::ColourXPFrames | ui::ColourCheckBoxes | ui::ColourActiveTab,
};

} // namespace

FormPengaturan::FormPengaturan(QWidget* parent, SettingsTarget* mainWindow) : QDialog(parent), main_(mainWindow)
{
    setObjectName(QStringLiteral("FormPengaturan"));
    setWindowTitle(QStringLiteral("Pengaturan"));
    ui::frameWindow(this, kLook);
    build();
    AturKontrol();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
}

void FormPengaturan::build()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("XTab1"));

    // Tab 0: what the editors do around a save, and the history.
    auto* general = styledFrame(QStringLiteral("XPFrame2"));
    auto* generalLayout = new QVBoxLayout(general);
    for (Setting s : kGeneralChecks) {
        auto* box = new QCheckBox;
        box->setObjectName(keyOf(s));
        generalLayout->addWidget(box);
    }
    generalLayout->addStretch();

    // Tab 1: language, start category, file type, spreadsheet reference, search result.
    auto* system = styledFrame(QStringLiteral("XPFrame1"));
    auto* systemLayout = new QGridLayout(system);
    int row = 0;
    for (const ListRow& r : kSystemRows) {
        auto* list = new QComboBox;
        list->setObjectName(keyOf(r.setting));
        addListRow(systemLayout, row++, r, list);
    }
    auto* language = system->findChild<QComboBox*>(keyOf(Setting::cmbBahasa));
    language->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    systemLayout->setColumnStretch(2, 1);
    auto* closeSearch = new QCheckBox;
    closeSearch->setObjectName(keyOf(Setting::CekTutupFormCAri));
    systemLayout->addWidget(closeSearch, row++, 2);
    systemLayout->setRowStretch(row++, 1);
    auto* sid = new ui::ThemedButton;
    sid->setObjectName(QStringLiteral("cmSID"));
    auto* security = ui::named(new ui::ThemedButton, "cmKeamanan");
    auto* systemButtons = new QHBoxLayout;
    systemButtons->addWidget(sid);
    systemButtons->addWidget(security);
    addEntryButtons(systemButtons);
    systemButtons->addStretch();
    systemLayout->addLayout(systemButtons, row, 0, 1, 3);
    // The language list is narrower than the others.
    auto* languageRow = new QHBoxLayout;
    systemLayout->removeWidget(language);
    languageRow->addWidget(language);
    languageRow->addStretch();
    systemLayout->addLayout(languageRow, 0, 2);

    // Tab 2: button theme, colour scheme, always on top.
    auto* look = styledFrame(QStringLiteral("XPFrame3"));
    auto* lookLayout = new QGridLayout(look);
    row = 0;
    for (const ListRow& r : kAppearanceRows) {
        auto* list = new QComboBox;
        list->setObjectName(keyOf(r.setting));
        addListRow(lookLayout, row++, r, list);
    }
    lookLayout->setColumnStretch(2, 1);
    auto* onTop = new QCheckBox;
    onTop->setObjectName(keyOf(Setting::cekAlwaysOnTop));
    lookLayout->addWidget(onTop, row++, 0, 1, 3);
    lookLayout->setRowStretch(row, 1);

    for (QGroupBox* frame : {general, system, look}) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(6, 6, 6, 6);
        pageLayout->addWidget(frame);
        tabs_->addTab(page, QString());
    }
    // The design look of the tabs: the active one shaded from white to the light 3D colour,
    // which the colour scheme replaces.
    ui::setActiveTabEndColour(tabs_, palette().color(QPalette::Midlight));

    auto makeButton = [this](const char* name) {
        auto* b = new ui::ThemedButton(QString(), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto* help = makeButton("cmBantuan");
    auto* cancel = makeButton("cmBatal");
    auto* ok = makeButton("cmOK");
    ok->setText(QStringLiteral("&OK"));
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(new ui::ButtonRow({help}, {cancel, ok}));

    // Every control writes its setting as soon as it changes: readers see it at once.
    for (const SettingInfo& info : settingTable()) {
        if (info.kind == SettingInfo::List)
            connect(list(info.setting), &QComboBox::currentIndexChanged, this, [this, s = info.setting](int i) {
                if (!loading_)
                    MainSettings::instance().setValue(s, i);
            });
        else if (info.kind == SettingInfo::Check)
            connect(check(info.setting), &QCheckBox::toggled, this, [this, s = info.setting](bool on) {
                if (!loading_)
                    MainSettings::instance().setValue(s, on ? 1 : 0);
            });
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (!loading_)
            MainSettings::instance().setValue(Setting::XTab1, i);
    });
    connect(ok, &QPushButton::clicked, this, &FormPengaturan::cmOK_Click);
    connect(cancel, &QPushButton::clicked, this, &FormPengaturan::cmBatal_Click);
    connect(help, &QPushButton::clicked, this, &FormPengaturan::cmBantuan_Click);
    connect(sid, &QPushButton::clicked, this, &FormPengaturan::cmSID_Click);
    connectGuarded(security, this, &FormPengaturan::cmKeamanan_Click);
}

void FormPengaturan::addEntryButtons(QHBoxLayout* row)
{
    // Pages of the later libraries (such as the sync's) stand beside the security page, looking
    // like it; one that needs a session is off while nobody is logged in or the session is locked.
    const Session& session = Session::instance();
    const bool sessionOpen = session.isLoggedIn() && !session.isLocked();
    for (const MenuEntry& entry : menuEntries(MenuWindow::Settings)) {
        auto* button = ui::named(new ui::ThemedButton, entry.name);
        button->setEnabled(sessionOpen || !entry.needsSession);
        row->addWidget(button);
        entryButtons_.emplace_back(button, entry.caption);
        // A copy of the entry: resetting the list later leaves the button working.
        connect(button, &QPushButton::clicked, this, [this, entry] {
            if (entry.onOwner)
                guarded(this, [this, &entry] { entry.onOwner(this); });
        });
    }
}

QComboBox* FormPengaturan::list(Setting setting) const
{
    return findChild<QComboBox*>(keyOf(setting));
}

QCheckBox* FormPengaturan::check(Setting setting) const
{
    return findChild<QCheckBox*>(keyOf(setting));
}

void FormPengaturan::fillList(QComboBox* box, Setting setting)
{
    box->clear();
    box->addItems(listItems(setting, UiLanguage()));
}

void FormPengaturan::AturKontrol()
{
    loading_ = true;
    const MainSettings& s = MainSettings::instance(); // the first read loads all eighteen
    for (const SettingInfo& info : settingTable()) {
        switch (info.kind) {
        case SettingInfo::List:
            fillList(list(info.setting), info.setting);
            list(info.setting)->setCurrentIndex(s.value(info.setting));
            break;
        case SettingInfo::Check: check(info.setting)->setChecked(s.isOn(info.setting)); break;
        case SettingInfo::Tab: tabs_->setCurrentIndex(s.value(info.setting)); break;
        }
    }
    loading_ = false;
    PengaturanFormIni();
}

void FormPengaturan::PengaturanFormIni()
{
    // Its colours, button theme and always-on-top, and the set-up tail: no Close command, the
    // program font.
    Dress(this, kLook);
}

void FormPengaturan::PENGATURAN_BAHASA()
{
    const int language = UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    for (const auto& [button, caption] : entryButtons_)
        button->setText(caption.in(language));
}

void FormPengaturan::PengaturanFORM_UTAMA()
{
    if (!main_ || !main_->targetWindow())
        return;
    Dress(main_->targetWindow(), main_->targetLook(), Dressing::ColoursAndPlacement);
    main_->setGridLines(settingOn(Setting::cekGarisGrid));
}

void FormPengaturan::cmOK_Click()
{
    bool saved = true;
    // A failure on the way is shown over this window, which then closes as usual.
    guarded(this, [this, &saved] {
        PengaturanFORM_UTAMA();
        saved = MainSettings::instance().save();
        if (!saved) {
            // Nothing is lost: the window stays open with the choices made.
            ShowSettingsNotSavedBox(this);
            return;
        }
        if (main_) {
            main_->PENGATURAN_BAHASA();
            main_->cmRefresh_Click();
        }
    });
    if (saved)
        accept();
}

void FormPengaturan::cmBatal_Click()
{
    MainSettings::discard(); // every reader sees the stored values again
    reject();
}

void FormPengaturan::cmBantuan_Click()
{
    // The page follows the language the main window shows; the missing-page box follows the
    // language chosen here.
    int pageLanguage = UiLanguage();
    if (main_) {
        const QString caption = main_->addressBookCaption();
        if (caption == QLatin1String("Buku Alamat"))
            pageLanguage = 0;
        else if (caption == QLatin1String("Address Book"))
            pageLanguage = 1;
    }
    OpenHelpPageOf(kLook, this, std::size_t(tabs_->currentIndex()), pageLanguage);
}

void FormPengaturan::cmSID_Click()
{
    FormMasukkanPassword::showGate(this);
}

void FormPengaturan::cmKeamanan_Click()
{
    FormKeamanan security(this);
    security.exec();
}

} // namespace common
