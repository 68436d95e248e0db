/*
 * Runs the password check on a worker with its own connection and shows the report as a list, with
 * totals above and a status line below. cmPeriksaLagi_Click starts a check when the window opens,
 * on its button, and after a saved edit or changed settings; computed() receives the result and
 * swaps it in. The list's cells read report_ directly, so the list is emptied or deleted before a
 * report is dropped. Closing goes through letGo(), which sets locked_ for good: from then on no
 * check starts and a late result is dropped.
 */
#include "health/FormKesehatanPassword.h"

#include "common/BackgroundJob.h"
#include "common/CopyGuard.h"
#include "common/EditRecord.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "health/FormPengaturanKesehatan.h"
#include "health/HealthSettings.h"
#include "health/ProblemText.h"
#include "health/SessionHealth.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace health {
namespace {

// The names are the object names the constructor gives. The window's own entry must stay first,
// because the progress window takes its title from kCaptions[0].
const ui::Caption kCaptions[] = {
    {"FormKesehatanPassword", {"Kesehatan Password", "Password Health"}},
    {"cmPeriksaLagi", {"&Periksa Lagi", "&Check Again"}},
    {"cmPengaturan", {"P&engaturan...", "&Settings..."}},
    {"cmTutup", {"&Tutup", "&Close"}},
    {"listKesehatan", {"Masalah password", "Password problems"}},
};
constexpr ui::Phrase kCategoryColumn{"Kategori", "Category"};
constexpr ui::Phrase kNameColumn{"Nama", "Name"};
constexpr ui::Phrase kProblemsColumn{"Masalah", "Problems"};
constexpr ui::Phrase kScoreColumn{"Skor", "Score"};

// The fourth place is filled with text, not a number, so it can hold a dash: "Weak 3 · Reused 2 ·
// Old 0 · Breached - of 12" when breaches were not checked.
constexpr ui::Phrase kCounts{"Lemah %1 · Dipakai ulang %2 · Lama %3 · Bocor %4 dari %5",
                             "Weak %1 · Reused %2 · Old %3 · Breached %4 of %5"};
constexpr ui::Phrase kChecking{"Memeriksa...", "Checking..."};
constexpr ui::Phrase kProgressText{"Memeriksa password...", "Checking the passwords..."};
constexpr ui::Phrase kCancel{"&Batal", "&Cancel"};
constexpr ui::Phrase kCancelled{"Pemeriksaan dibatalkan.", "The check was cancelled."};
constexpr ui::Phrase kRecordGone{"Data itu sudah tidak ada; periksa lagi.", "That record is gone; check again."};
constexpr ui::Phrase kNoSecrets{"Akun ini belum menyimpan password.", "This account keeps no passwords yet."};

constexpr ui::Phrase kNoList{"Kebocoran tidak diperiksa: belum ada daftar kebocoran; pilih lewat \"Pengaturan...\".",
                             "Breaches are not checked: no breach list is set; choose one in \"Settings...\"."};
constexpr ui::Phrase kListRefused{"Kebocoran tidak diperiksa: %1", "Breaches are not checked: %1"};

// How long the compute runs before its progress shows: a small account does not flash it.
constexpr int kShowProgressAfterMs = 300;

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 12000, 6000},
    .kind = ui::WindowKind::SettingsWindow,
};

} // namespace

// What a check hands back to computed(), which either moves the report into report_ or drops it;
// no path there may leave a report undropped.
struct FormKesehatanPassword::Outcome {
    std::optional<HealthReport> report; // none: cancelled
    WritesSeen asOf;                    // the writes as they stood when it began
};

FormKesehatanPassword::FormKesehatanPassword(QWidget* owner)
    : QDialog(owner), worker_(std::make_unique<common::Worker>(this))
{
    setObjectName(QStringLiteral("FormKesehatanPassword"));
    ui::frameWindow(this, kLook);
    setModal(true);

    counts_ = ui::named(new QLabel, "LabelJumlah");
    hint_ = ui::named(new QLabel, "LabelDaftarBocor");
    hint_->setWordWrap(true);
    hint_->setTextInteractionFlags(Qt::TextSelectableByMouse); // the address, to copy
    list_ = ui::named(new QTableView, "listKesehatan");
    model_ = ui::showRows(list_);
    common::CopyGuard::guardCopies(list_); // where each secret is and what ails it, never the secret
    list_->installEventFilter(this);
    status_ = ui::named(new QLabel, "LabelStatus");
    status_->setWordWrap(true);

    auto* again = ui::named(new ui::ThemedButton, "cmPeriksaLagi");
    auto* settings = ui::named(new ui::ThemedButton, "cmPengaturan");
    auto* close = ui::named(new ui::ThemedButton, "cmTutup");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(again);
    buttons->addWidget(settings);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(counts_);
    layout->addWidget(hint_);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    common::connectGuarded(again, this, &FormKesehatanPassword::cmPeriksaLagi_Click);
    common::connectGuarded(settings, this, &FormKesehatanPassword::cmPengaturan_Click);
    common::connectGuarded(close, this, &FormKesehatanPassword::cmTutup_Click);
    // The editor runs its own event loop: not inside the delivery of the click that asked for it.
    connect(list_, &QAbstractItemView::doubleClicked, this,
            [this] { QTimer::singleShot(0, this, [this] { common::guarded(this, [this] { editSelected(); }); }); });

    // The columns must exist before PENGATURAN_BAHASA() below puts their headers. With no rows, no
    // cell asks for report_, which is still empty.
    model_->setColumns(listColumns(), 0);
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
    cmPeriksaLagi_Click();
}

FormKesehatanPassword::~FormKesehatanPassword()
{
    // A compute under way stops at its next question; the worker then waits for it.
    if (progress_)
        progress_->job()->cancel();
    // Reset by hand, not left to the member's own destruction, so that no job is running while the
    // list and the report are taken down below.
    worker_.reset();
    // The list's cells read the report, which goes before the widgets: the list goes first.
    delete list_;
    if (report_)
        report_->drop();
}

void FormKesehatanPassword::showWindow(QWidget* owner)
{
    // The window is a child of its owner and may be destroyed with it while exec() runs. The
    // QPointer then turns null, and the delete after exec() does nothing instead of freeing it
    // twice.
    QPointer<FormKesehatanPassword> window;
    if (!common::guarded(owner, [&] { window = new FormKesehatanPassword(owner); }))
        return;
    window->exec();
    delete window.data();
}

void FormKesehatanPassword::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormKesehatanPassword::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    const QList<ui::RowListModel::Column> columns = listColumns();
    // Only the headers are put again here; the rows stay those of the current report, so a change
    // of language needs no new check.
    for (int c = 0; c < columns.size(); ++c)
        model_->setHeader(c, columns[c].header);
    model_->allChanged(); // the problems and the categories are said in the language
    updateCaptions();
}

bool FormKesehatanPassword::isComputing() const
{
    // After letGo() a job that is still winding down no longer counts as computing. A caller that
    // must not act on a locked window therefore tests locked_ as well.
    return worker_->isBusy() && !locked_;
}

void FormKesehatanPassword::cmPeriksaLagi_Click()
{
    if (locked_ || isComputing())
        return;
    // The compute reads on a connection of its own, opened here with the checks every reopen of
    // the user's data makes, used and let go on the worker (a lock waits for it).
    std::shared_ptr<db::Database> connection = common::openJobConnection();
    // Read before the worker starts and captured by value, so the job works with one set of
    // options from start to end.
    const HealthOptions options = savedOptions();
    progress_ = std::make_unique<common::WorkProgress>(this, core::say(kCaptions[0].text), core::say(kProgressText),
                                                     core::say(kCancel), kShowProgressAfterMs);
    progress_->setObjectName(QStringLiteral("progressPeriksa"));
    // Kept as a phrase in both languages, not as text, so updateCaptions() can word the status
    // again when the language changes.
    note_ = kChecking;
    updateCaptions();
    // WritesSeen::now() is evaluated while this lambda is built, before the job reads anything. A
    // write made during the check is thus newer than asOf, and the report cannot pass for one that
    // includes it. The lambda is mutable because the guard inside resets the captured connection.
    worker_->start(
        [connection = std::move(connection), options, job = progress_->job(), asOf = WritesSeen::now()]() mutable {
            const auto release = qScopeGuard([&] { connection.reset(); }); // on the thread that used it
            return Outcome{HealthReport::compute(*connection, options, job->part(0, 1000)), asOf};
        },
        [this](Outcome outcome) { computed(std::move(outcome)); });
}

void FormKesehatanPassword::computed(Outcome outcome)
{
    // Must be read before progress_ is reset, as the cancel state goes with it. It also catches a
    // cancel that came too late to stop the compute: a finished report is then still discarded.
    const bool cancelled = locked_ || (progress_ && progress_->cancelled());
    progress_.reset();
    if (locked_) {
        if (outcome.report)
            outcome.report->drop();
        return;
    }
    // A cancelled check leaves report_ alone, so the list and the totals of an earlier check stay
    // on show and only the status line changes.
    if (!outcome.report || cancelled) {
        if (outcome.report)
            outcome.report->drop();
        note_ = kCancelled;
        updateCaptions();
        return;
    }
    // The list lets go of the old lines before they go.
    model_->setColumns(listColumns(), 0);
    if (report_)
        report_->drop();
    report_ = std::move(outcome.report);
    SessionHealth::instance().keep(*report_, std::move(outcome.asOf));
    // The row count is raised only now that report_ holds the new lines, since a cell drawn
    // earlier would read through the old or an empty report.
    model_->setColumns(listColumns(), int(report_->lines().size()));
    if (!report_->lines().empty())
        list_->selectRow(0);
    // The empty phrase clears the "Checking..." note once there are lines to show.
    note_ = report_->lines().empty() ? kNoSecrets : ui::Phrase{"", ""};
    updateCaptions();
}

void FormKesehatanPassword::cmPengaturan_Click()
{
    if (isComputing() || !FormPengaturanKesehatan::showWindow(this))
        return;
    if (!locked_)
        cmPeriksaLagi_Click();
}

void FormKesehatanPassword::cmTutup_Click()
{
    accept();
}

bool FormKesehatanPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QTimer::singleShot(0, this, [this] { common::guarded(this, [this] { editSelected(); }); });
            return true; // not the dialog's default button as well
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormKesehatanPassword::editSelected()
{
    const HealthLine* line = selected();
    if (!line || locked_ || isComputing())
        return;
    // Copied out of the line because the editor below runs its own event loop: a lock in that time
    // drops the report, and `line` would then point at nothing.
    const core::DataCategory category = line->category;
    db::Recordset record(core::UserConnection());
    // The record is read afresh by its rowid, since it may have been deleted after the check that
    // listed it.
    record.open(core::recordQuery(category, line->rowid));
    if (!record.hasCurrent()) {
        note_ = kRecordGone;
        updateCaptions();
        return;
    }
    bool saved = false;
    // A lock while the editor stands closes this window too: nothing of it is computed then.
    const QPointer<FormKesehatanPassword> self(this);
    common::EditRecord(category, record, this, core::mainWindowOf(this), [&saved] { saved = true; });
    // The order of the tests matters: locked_ is a member and may be read only once `self` shows
    // that the window still exists. An editor closed without saving starts no new check.
    if (self && saved && !locked_)
        cmPeriksaLagi_Click();
}

QList<ui::RowListModel::Column> FormKesehatanPassword::listColumns()
{
    // The cells look a line up each time they are asked and do not test report_, so the model may
    // have rows only while report_ is set, and no more than it has lines.
    const auto line = [this](int row) -> const HealthLine& { return report_->lines()[std::size_t(row)]; };
    return {{core::say(kCategoryColumn),
             [line](int row) { return core::say(core::descriptor(line(row).category).caption); }},
            {core::say(kNameColumn), [line](int row) { return shownName(line(row)); }},
            {core::say(kScoreColumn), [line](int row) { return QString::number(line(row).score); }},
            {core::say(kProblemsColumn), [this, line](int row) {
                 QStringList others;
                 for (const std::size_t holder : report_->holders(line(row)))
                     if (holder != std::size_t(row) && others.size() < kNamedHolders)
                         others << shownName(report_->lines()[holder]);
                 return problemText(line(row), core::UiLanguage(), others);
             }}};
}

// The line of the first selected row, or null without a report or a selection. It points into
// report_, so it holds only until the report is replaced or dropped.
const HealthLine* FormKesehatanPassword::selected() const
{
    if (!report_)
        return nullptr;
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    const int row = rows.first().row();
    return row < int(report_->lines().size()) ? &report_->lines()[std::size_t(row)] : nullptr;
}

void FormKesehatanPassword::updateCaptions()
{
    const int language = core::UiLanguage();
    if (report_) {
        const HealthCounts counts = report_->counts();
        counts_->setText(kCounts.in(language)
                             .arg(counts.weak)
                             .arg(counts.reused)
                             .arg(counts.old)
                             .arg(report_->breachChecked() ? QString::number(counts.breached) : QStringLiteral("-"))
                             .arg(counts.total));
    } else {
        counts_->setText(kChecking.in(language));
    }
    QString hint;
    if (report_ && !report_->breachChecked()) {
        // Without a refusal no list has been chosen; with one, its reason is worded here in the
        // current language. Both cases end with the source of the lists on a line of its own.
        const auto& refusal = report_->breachListRefusal();
        hint = (refusal ? kListRefused.in(language).arg(refusal->in(language)) : kNoList.in(language)) +
               QLatin1Char('\n') + kBreachListSource.in(language);
    }
    hint_->setText(hint);
    hint_->setVisible(!hint.isEmpty());
    status_->setText(note_.in(language));
}

void FormKesehatanPassword::letGo()
{
    locked_ = true;
    // The compute under way stops at its next question; the lock waits for it to let go of its
    // connection before the key goes, and its result lands on nothing.
    if (progress_)
        progress_->job()->cancel();
    progress_.reset();
    // The rows go before the report they read. The later updateCaptions() finds report_ empty and
    // shows no totals.
    model_->setColumns(listColumns(), 0);
    if (report_)
        report_->drop();
    report_.reset();
    note_ = {"", ""};
    updateCaptions();
}

// accept(), reject() and the Escape key all end here, so the report is dropped and a running check
// cancelled however the window is closed.
void FormKesehatanPassword::done(int result)
{
    letGo();
    QDialog::done(result);
}

} // namespace health
