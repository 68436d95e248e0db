/*
 * Lists the logged-in user's activity history in a read-only table, and lets the user empty it or
 * open the dialog with its setting. The widgets are built once; setUp then fills and dresses them,
 * at construction and again at each activation of the window. Rows pass from the connection of
 * ActivityHistory through the recordset list_ into model_, which the table displays. The flag
 * listed_ tells whether that path worked, and the clear and setting buttons are enabled by it. The
 * build must run before setUp, which uses the model, table and buttons made there.
 */
#include "common/FormRiwayatAktivitas.h"

#include "common/CopyGuard.h"
#include "common/FormSettingRiwayatLebihLanjut.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/ActivityHistory.h"
#include "core/CategoryListing.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "db/RecordsetModel.h"
#include "desktop/MessageBox.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace common {

using namespace core;
namespace {
// The first text of each row equals an objectName set in the constructor, in build or through
// makeButton, so a widget and its row must be renamed together. The buttons are created without
// text and get it from here.
const ui::Caption kCaptions[] = {
    {"FormRiwayatAktivitas", {"Riwayat Aktivitas", "History Activity"}},
    {"cmBersihkanRiwayat", {"Bersihkan", "Clean Up"}},
    {"cmSetting", {"&Pengaturan", "&Setting"}},
    {"cmTutup", {"&Tutup", "&Close"}},
    {"LV", {"Riwayat aktivitas", "Activity history"}},
};

// The four columns of the list, each one field of the listing query below.
struct HistoryColumn {
    // Set on the model by AturKontrol, not through kCaptions, because it belongs to a column and
    // not to a named widget.
    ui::Phrase header;
    // In twips; AturKontrol converts it to pixels each time it sizes the column.
    int widthTwips;
    // Handed to the model's column in build, so it applies to the cells.
    Qt::Alignment alignment;
};
// The order must match the fields selected in kListSource, because build ties column i to field i:
// column 2, headed "Activity", shows the third selected field, Aktivitas. A column added here
// needs a field at the same position there.
const HistoryColumn kColumns[] = {
    {{"Tanggal", "Date"}, 1400, Qt::AlignLeft | Qt::AlignVCenter},
    {{"Waktu", "Time"}, 1400, Qt::AlignCenter},
    {{"Aktifitas", "Activity"}, 6500, Qt::AlignLeft | Qt::AlignVCenter},
    {{"Nama Komputer", "Computer Name"}, 2000, Qt::AlignCenter},
};

// The date ("5 - 3 - 2013") and the time ("9:5:3") are joined by the query, so the list sorts
// by the date as the text it shows, not as a date. A missing part reads as "".
const db::Query kListSource = db::Query::all(QStringLiteral("tbRiwayat"))
                                  .selecting({
                                      QStringLiteral("ifnull(Tanggal, '') || ' - ' || ifnull(Bulan, '') || ' - ' || "
                                                     "ifnull(Tahun, '') As Tanggal_Riwayat"),
                                      QStringLiteral("ifnull(Jam, '') || ':' || ifnull(Menit, '') || ':' || "
                                                     "ifnull(Detik, '') As Waktu_Riwayat"),
                                      QStringLiteral("Aktivitas"),
                                      QStringLiteral("Nama_Komputer"),
                                  });

// The name is what ties the button to its caption, since the text stays empty until the captions
// are applied. The parent owns the button.
ui::ThemedButton* makeButton(const char* name, QWidget* parent)
{
    auto* button = new ui::ThemedButton(QString(), parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(ui::twipsToPixels(1335));
    return button;
}

// The same description goes to frameWindow, fixWindowSize and Dress, so frame, size and look
// cannot drift apart.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .size = {ui::Sizing::AtLeastDesign, 11670, 5055},
    .removeClose = false,
};

} // namespace

// Qt::Dialog keeps this a window of its own even when a parent is given.
FormRiwayatAktivitas::FormRiwayatAktivitas(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("FormRiwayatAktivitas"));
    ui::frameWindow(this, kLook);
    build();
    setUp(); // the load
}

void FormRiwayatAktivitas::build()
{

    // The model is made once over list_, and later refills reopen that same recordset, so the
    // columns, the table and its selection stay connected to one model.
    model_ = new db::RecordsetModel(list_, this);
    QList<db::RecordsetModel::Column> columns;
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        db::RecordsetModel::Column column = db::RecordsetModel::field(i);
        column.alignment = kColumns[i].alignment;
        columns << column;
    }
    model_->setColumns(columns);

    lv_ = new QTableView(this);
    lv_->setObjectName(QStringLiteral("LV"));
    lv_->setModel(model_);
    CopyGuard::guardCopies(lv_);
    lv_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv_->setSelectionMode(QAbstractItemView::SingleSelection);
    lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv_->setWordWrap(false);
    lv_->verticalHeader()->hide();
    // Rows are as high as one text line of the font in force while building, plus four pixels.
    lv_->verticalHeader()->setDefaultSectionSize(lv_->fontMetrics().height() + 4);
    lv_->horizontalHeader()->setHighlightSections(false);
    // The columns take 1400 + 1400 + 6500 + 2000 = 11300 twips, which leaves 115 of these 11415
    // for whatever else the table draws. Widening a column means widening the table, or a
    // horizontal scroll bar appears.
    lv_->setFixedSize(ui::twipsToPixels(11415), ui::twipsToPixels(4215));
    // Has to follow setModel, which gives the view a new selection model; one fetched earlier
    // would not be the one the view uses.
    model_->followSelection(lv_->selectionModel());

    clear_ = makeButton("cmBersihkanRiwayat", this);
    setting_ = makeButton("cmSetting", this);
    auto* close = makeButton("cmTutup", this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear_);
    buttons->addWidget(setting_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lv_);
    layout->addLayout(buttons);
    ui::fixWindowSize(this, kLook);

    connect(clear_, &QPushButton::clicked, this, &FormRiwayatAktivitas::cmBersihkanRiwayat_Click);
    connect(setting_, &QPushButton::clicked, this, &FormRiwayatAktivitas::cmSetting_Click);
    connect(close, &QPushButton::clicked, this, &FormRiwayatAktivitas::cmTutup_Click);
}

// The kept pointer is a QPointer, so it turns null when delete-on-close destroys the window, and
// the next call builds a new one. While the window lives, a call only raises it.
FormRiwayatAktivitas* FormRiwayatAktivitas::showHistory()
{
    QPointer<FormRiwayatAktivitas>& window = keptDialog<FormRiwayatAktivitas>();
    if (!window) {
        window = new FormRiwayatAktivitas;
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Only a new window is centred; an open one stays where the user moved it. With a free
        // screen area of 1920 by 1040 at 0,0 and a window of 780 by 340, the centres are 959,519
        // and 389,169, so it moves to 570,350.
        if (const QScreen* screen = window->screen())
            window->move(screen->availableGeometry().center() - window->rect().center());
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool FormRiwayatAktivitas::event(QEvent* event)
{
    // Whatever changed meanwhile (another user, new rows, the language, the look) shows when
    // the user comes back to the window.
    if (event->type() == QEvent::WindowActivate && !settingUp_) {
        // Held for the whole set-up, because an error box inside it runs its own event loop, and
        // an activation arriving then would start a second set-up within the first.
        settingUp_ = true;
        setUp();
        settingUp_ = false;
    }
    // The base class gets the event in either case; the set-up is an addition to its handling.
    return QWidget::event(event);
}

// A change of language needs both AturKontrol, which sets the column headers, and
// PENGATURAN_BAHASA, which captions the named widgets.
void FormRiwayatAktivitas::setUp()
{
    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    PENGATURAN_FORM();
}

void FormRiwayatAktivitas::AturKontrol()
{
    const int language = UiLanguage();
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        model_->setHeader(i, kColumns[i].header.in(language));
    // Refilling comes before the buttons are set, as it decides listed_ and the row count they
    // depend on. The column widths are set again afterwards, so a width the user dragged lasts
    // until the next refill.
    MasukkanDataKeDalamTabel();
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        lv_->setColumnWidth(i, ui::twipsToPixels(kColumns[i].widthTwips));
    // Clearing needs at least one row, while the setting needs only a history that could be
    // opened: a user with an empty history can still choose the language.
    clear_->setEnabled(listed_ && model_->rowCount() > 0);
    setting_->setEnabled(listed_);
}

void FormRiwayatAktivitas::MasukkanDataKeDalamTabel()
{
    // Starts from "nothing listed", so that being logged out or failing at any later step leaves
    // the list closed and the flag false.
    listed_ = false;
    list_.close();
    ActivityHistory& store = ActivityHistory::instance();
    if (!Session::instance().isLoggedIn()) {
        // The user who left keeps nothing open here; the next user's rows wait for a login.
        store.unbind();
    } else {
        try {
            store.bind(); // anew at every activation: always the file of the user logged in now
            // The connection must be set before the open, and listed_ turns true only after the
            // open has succeeded. Success also clears failureShown_, so a later failure is
            // reported again.
            list_.setConnection(store.connection());
            list_.open(kListSource);
            listed_ = true;
            failureShown_ = false;
        } catch (const std::exception& error) {
            // The list stays empty. The box is shown once: closing it activates the window again.
            list_.close();
            // The activation caused by closing the box can arrive after settingUp_ is false again;
            // without this flag it would fail anew and show box after box.
            if (!failureShown_) {
                failureShown_ = true;
                ShowErrorBox(error, this);
            }
        }
    }
    // The order is that of text: "10 - 1 - 2013" stands before "5 - 3 - 2013" because "1" comes
    // before "5".
    model_->sort(0, Qt::AscendingOrder);
}

void FormRiwayatAktivitas::PENGATURAN_WARNA()
{
    // Colours, button theme, always-on-top and the program font; the window keeps its Close item.
    Dress(this, kLook);
}

void FormRiwayatAktivitas::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, UiLanguage());
}

void FormRiwayatAktivitas::PENGATURAN_FORM()
{
    lv_->setShowGrid(settingOn(Setting::cekGarisGrid));
}

void FormRiwayatAktivitas::cmBersihkanRiwayat_Click()
{
    const int language = UiLanguage();
    const QString question = ui::Phrase{"Apakah Anda yakin ingin membersihkan data riwayat aktivitas?\n"
                                        "(Ingat, perintah ini tidak dapat dibatalkan!)",
                                        "Are you sure want to clear the activity history data?\n"
                                        "(Remember, this command can't be undone!)"}
                                 .in(language);
    if (platform::MessageBox::question(this, ui::Phrase{"Konfirmasi?", "Confirmation?"}.in(language), question) !=
        platform::MessageBox::Yes)
        return;
    // Binding and clearing form one guarded step: if the bind throws, nothing is cleared, the
    // error box appears and cleared is false, so the success message is skipped.
    const bool cleared = guarded(this, [] {
        ActivityHistory& store = ActivityHistory::instance();
        store.bind();
        store.clear();
    });
    if (cleared)
        platform::MessageBox::information(
            this, ui::Phrase{"Berhasil", "Success"}.in(language),
            ui::Phrase{"Data riwayat berhasil dibersihkan!", "History Data is cleared!"}.in(language));
    AturKontrol(); // what the database holds now, emptied or not
}

void FormRiwayatAktivitas::cmSetting_Click()
{
    FormSettingRiwayatLebihLanjut dialog(this);
    // The result is not needed, as the dialog stores the choice itself before it accepts.
    dialog.exec();
}

void FormRiwayatAktivitas::cmTutup_Click()
{
    // Also destroys the window when showHistory made it, through the delete-on-close attribute.
    close();
}

} // namespace common
