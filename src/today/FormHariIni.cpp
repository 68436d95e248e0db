#include "today/FormHariIni.h"

#include "common/CopyGuard.h"
#include "common/EditRecord.h"
#include "common/Guarded.h"
#include "common/StandingWindows.h"
#include "common/WindowLooks.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "core/TodaySettings.h"
#include "db/ChangeFeed.h"
#include "db/Recordset.h"
#include "platform/SystemInfo.h"
#include "today/FormPengaturanHariIni.h"
#include "ui/Appearance.h"
#include "ui/ButtonRow.h"
#include "ui/Captions.h"
#include "ui/RowListModel.h"
#include "ui/SpokenLabel.h"
#include "ui/ThemedButton.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace today {
namespace {

const ui::Caption kCaptions[] = {
    {"FormHariIni", {"Hari Ini", "Today"}},
    {"cmBuka", {"&Buka", "&Open"}},
    {"cmSegarkan", {"&Segarkan", "&Refresh"}},
    {"cmPengaturan", {"P&engaturan...", "&Settings..."}},
    {"cmTutup", {"&Tutup", "&Close"}},
    {"listHariIni", {"Ulang tahun dan agenda", "Birthdays and agenda entries"}},
};

// What the list holds and, empty, that it holds nothing: today alone, today and tomorrow, or
// today and the days ahead.
struct ByDays {
    ui::Phrase todayOnly;
    ui::Phrase andTomorrow;
    ui::Phrase andDays; // %1: the days ahead
    QString in(int daysAhead, int language) const
    {
        if (daysAhead == 0)
            return todayOnly.in(language);
        if (daysAhead == 1)
            return andTomorrow.in(language);
        return andDays.in(language).arg(daysAhead);
    }
};
constexpr ByDays kHeading{
    {"Ulang tahun dan agenda hari ini:", "Birthdays and agenda entries today:"},
    {"Ulang tahun dan agenda hari ini dan besok:", "Birthdays and agenda entries today and tomorrow:"},
    {"Ulang tahun dan agenda hari ini dan %1 hari ke depan:",
     "Birthdays and agenda entries today and in the next %1 days:"}};
constexpr ByDays kEmpty{
    {"Tidak ada ulang tahun atau agenda hari ini.", "No birthdays or agenda entries today."},
    {"Tidak ada ulang tahun atau agenda hari ini dan besok.", "No birthdays or agenda entries today or tomorrow."},
    {"Tidak ada ulang tahun atau agenda dalam %1 hari ke depan.",
     "No birthdays or agenda entries in the next %1 days."}};
constexpr ui::Phrase kGone{"Data itu sudah tidak ada; daftar dibaca ulang.",
                           "That record is no longer there; the list was read again."};

// What a screen reader says of the parts that show no caption of their own.
constexpr ui::Phrase kListDescription{
    "Satu baris untuk tiap ulang tahun atau agenda, yang terdekat lebih dulu; Enter membuka datanya.",
    "One line for each birthday or agenda entry, soonest first; Enter opens its record."};
constexpr ui::Phrase kStatusDescription{"Baris status: daftar yang kosong dan data yang sudah tidak ada.",
                                        "Status line: an empty list, and a record no longer there."};

// How often the window looks whether the day has changed.
constexpr int kDayWatchMs = 60 * 1000;

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 7800, 5400},
    .kind = ui::WindowKind::SettingsWindow,
};

} // namespace

FormHariIni::FormHariIni(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormHariIni"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::frameWindow(this, kLook);

    heading_ = ui::named(new QLabel, "LabelJudul");
    heading_->setWordWrap(true);
    list_ = ui::named(new QTableView, "listHariIni");
    model_ = ui::showRows(list_);
    list_->horizontalHeader()->hide(); // one line an item: no column to name
    list_->setShowGrid(false);
    common::CopyGuard::guardCopies(list_); // names and dates, never a secret
    list_->installEventFilter(this);
    status_ = ui::named(new QLabel, "LabelStatus");
    status_->setWordWrap(true);

    open_ = ui::named(new ui::ThemedButton, "cmBuka");
    auto* refresh = ui::named(new ui::ThemedButton, "cmSegarkan");
    auto* settings = ui::named(new ui::ThemedButton, "cmPengaturan");
    auto* close = ui::named(new ui::ThemedButton, "cmTutup");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addLayout(new ui::ButtonRow({open_, refresh, settings}, {close}));

    common::connectGuarded(open_, this, &FormHariIni::cmBuka_Click);
    common::connectGuarded(refresh, this, &FormHariIni::cmSegarkan_Click);
    common::connectGuarded(settings, this, &FormHariIni::cmPengaturan_Click);
    common::connectGuarded(close, this, &FormHariIni::cmTutup_Click);
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        list_->selectRow(index.row());
        editLater();
    });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateCaptions(); });
    // What is written while the window stands, here or by another program, is listed at once:
    // a line never stays for a record gone (whose rowid a new record may take).
    connect(&db::ChangeFeed::instance(), &db::ChangeFeed::committed, this, [this](const db::Change& change) {
        if (!mayChangeWhatIsDue(change) || readQueued_)
            return;
        readQueued_ = true;
        // Read outside the commit's call, from the event loop.
        QTimer::singleShot(0, this, [this] {
            readQueued_ = false;
            if (!core::Session::instance().isLocked())
                common::guarded(this, [this] { readAgain(); });
        });
    });
    dayWatch_.setInterval(kDayWatchMs);
    connect(&dayWatch_, &QTimer::timeout, this, [this] { common::guarded(this, [this] { tick(); }); });

    readAgain();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
    list_->setFocus(Qt::OtherFocusReason);
    dayWatch_.start();
}

FormHariIni::~FormHariIni()
{
    // The list's cells read the items, which go before the widgets: the list goes first.
    delete list_;
}

void FormHariIni::openOver(QWidget* mainWindow)
{
    QWidget* owner = common::windowInFront(mainWindow);
    if (FormHariIni* open = common::standingFor<FormHariIni>(owner)) {
        if (open->parentWidget() != owner)
            return; // the window in front stands over this one: it comes back when that closes
        open->raise();
        open->activateWindow();
        return;
    }
    QPointer<FormHariIni> window;
    if (common::guarded(owner, [&] { window = new FormHariIni(owner); }))
        window->show();
}

void FormHariIni::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormHariIni::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    list_->setAccessibleDescription(kListDescription.in(language));
    ui::nameFollowsText(status_, {}, kStatusDescription.in(language));
    model_->allChanged(); // the lines are said in the language
    updateCaptions();
}

void FormHariIni::changeEvent(QEvent* event)
{
    // The language switch of the settings, which this window does not stand under.
    if (event->type() == QEvent::LanguageChange)
        PENGATURAN_BAHASA();
    QDialog::changeEvent(event);
}

void FormHariIni::readAgain()
{
    // The line chosen, by its record (a rowid is never 0).
    const DueItem* chosen = selected();
    const core::DataCategory wasCategory = chosen ? chosen->category : core::DataCategory::UlangTahun;
    const qint64 wasRowid = chosen ? chosen->rowid : 0;
    // The day is taken first: a read that fails is told once, not at every look at the clock.
    shownDay_ = platform::Clock::now().date();
    daysAhead_ = core::loadTodaySettings().daysAhead;
    // The list lets go of the old lines before they go.
    model_->setColumns({}, 0);
    items_.clear();
    items_ = dueItems(core::UserConnection(), shownDay_, daysAhead_);
    model_->setColumns({ui::RowListModel::Column{
                           QString(), [this](int row) { return items_[row].line(shownDay_, core::UiLanguage()); }}},
                       int(items_.size()));
    int row = 0;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].category == wasCategory && items_[i].rowid == wasRowid) {
            row = i;
            break;
        }
    if (!items_.isEmpty())
        list_->selectRow(row);
    updateCaptions();
}

void FormHariIni::tick()
{
    if (platform::Clock::now().date() != shownDay_)
        readAgain();
}

const DueItem* FormHariIni::selected() const
{
    const QModelIndexList rows = list_->selectionModel() ? list_->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || rows.first().row() >= items_.size())
        return nullptr;
    return &items_[rows.first().row()];
}

void FormHariIni::editSelected()
{
    const DueItem* item = selected();
    if (!item)
        return;
    const core::DataCategory category = item->category;
    db::Recordset record(core::UserConnection());
    record.open(core::recordQuery(category, item->rowid));
    gone_ = !record.hasCurrent();
    if (gone_) {
        readAgain();
        return;
    }
    updateCaptions();
    // A lock while the editor stands closes this window too: nothing here is touched after it.
    const QPointer<FormHariIni> self(this);
    common::EditRecord(category, record, this, core::mainWindowOf(this), [self] {
        if (self)
            self->readAgain();
    });
}

void FormHariIni::editLater()
{
    // The editor runs its own event loop: not inside the delivery of the key or click that asked
    // for it, whose widget a lock meanwhile could take away with the window.
    QTimer::singleShot(0, this, [this] { common::guarded(this, [this] { editSelected(); }); });
}

void FormHariIni::cmBuka_Click()
{
    editLater();
}

void FormHariIni::cmSegarkan_Click()
{
    gone_ = false;
    readAgain();
}

void FormHariIni::cmPengaturan_Click()
{
    if (FormPengaturanHariIni::showWindow(this))
        readAgain();
}

void FormHariIni::cmTutup_Click()
{
    close();
}

bool FormHariIni::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editLater();
            return true; // not the window's default button as well
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormHariIni::updateCaptions()
{
    const int language = core::UiLanguage();
    heading_->setText(kHeading.in(daysAhead_, language));
    QStringList notes;
    if (gone_)
        notes << kGone.in(language);
    if (items_.isEmpty())
        notes << kEmpty.in(daysAhead_, language);
    status_->setText(notes.join(QLatin1Char(' ')));
    status_->setVisible(!notes.isEmpty());
    open_->setEnabled(selected() != nullptr);
}

} // namespace today
