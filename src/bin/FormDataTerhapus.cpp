/*
 * Lists the deleted records in a modal window and restores or permanently deletes the selected
 * one. The table reads its cells straight from entries_, which IsiDaftar refills from the
 * database, so the vector and the model's row count have to change together. A click copies the
 * selected entry, acts on the database and, when the record has left the bin, sets note_ and
 * reloads the list. updateCaptions turns the entry count, note_ and the selection into the labels
 * and the state of the buttons. Once a restore or deletion is done, trouble in reloading the list
 * is told separately and not as a failure of the action itself.
 */
#include "bin/FormDataTerhapus.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/StaleListBox.h"
#include "common/WindowLooks.h"
#include "core/BinRestore.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/MainWindowPort.h"
#include "core/TimeText.h"
#include "desktop/MessageBox.h"
#include "ui/Appearance.h"
#include "ui/RowListModel.h"
#include "ui/ThemedButton.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

namespace bin {
namespace {

// The names are the object names set in the constructor; the two have to be changed together.
const ui::Caption kCaptions[] = {
    {"FormDataTerhapus", {"Data Terhapus", "Deleted Records"}},
    {"cmPulihkan", {"&Pulihkan", "&Restore"}},
    {"cmHapusPermanen", {"&Hapus Permanen", "&Delete Permanently"}},
    {"cmTutup", {"&Tutup", "&Close"}},
    {"listDataTerhapus", {"Data terhapus", "Deleted records"}},
};
constexpr ui::Phrase kCategoryColumn{"Kategori", "Category"};
constexpr ui::Phrase kNameColumn{"Nama", "Name"};
constexpr ui::Phrase kDeletedColumn{"Dihapus", "Deleted"};
constexpr ui::Phrase kCount{"%1 data di tempat sampah", "%1 records in the bin"};
constexpr ui::Phrase kEmpty{"Tempat sampah kosong.", "The bin is empty."};
constexpr ui::Phrase kRestored{"\"%1\" dipulihkan ke %2.", "\"%1\" was restored to %2."};
constexpr ui::Phrase kDeleted{"\"%1\" (%2) dihapus permanen.", "\"%1\" (%2) was deleted permanently."};
constexpr ui::Phrase kGone{"\"%1\" (%2) sudah tidak ada di tempat sampah.", "\"%1\" (%2) is no longer in the bin."};
constexpr ui::Phrase kSameRecordThere{
    "\"%1\" tidak dapat dipulihkan: %2 sudah memuat data yang sama.\nData ini tetap di tempat sampah.",
    "\"%1\" cannot be restored: %2 already holds the same record.\nIt stays in the bin."};
constexpr ui::Phrase kAskDelete{"Hapus \"%1\" secara permanen?\nData ini tidak dapat dipulihkan lagi.",
                                "Delete \"%1\" permanently?\nIt cannot be restored afterwards."};
constexpr ui::Phrase kRestoredBut{"Data berhasil dipulihkan, tetapi:", "The record was restored, but:"};
constexpr ui::Phrase kHistoryUnwritten{"Riwayat aktivitas tidak dapat dicatat",
                                       "The activity history could not be written"};
constexpr ui::Phrase kMainListStale{"Daftar di jendela utama tidak dapat dimuat ulang",
                                    "The main window's list could not be reloaded"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 7800, 5400},
    .kind = ui::WindowKind::SettingsWindow,
};

// A table that belongs to no category is shown under its own name, so its rows still say where
// they came from.
QString categoryCaption(const QString& table)
{
    const std::optional<core::DataCategory> category = core::categoryOfTable(table);
    return category ? core::say(core::descriptor(*category).caption) : table;
}

// When a record was deleted, in local time: the program's date and the time of day.
QString deletedText(qint64 deletedMs)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(deletedMs); // in local time
    return core::dateText(local.date(), core::UiLanguage()) + QStringLiteral("  ") + core::timeOfDayText(local.time());
}

// A step after a written restore: its failure is kept as a line of `undone`, never thrown.
template <class Step> void besideRestore(QStringList& undone, const ui::Phrase& what, Step&& step)
{
    // db::Error is handled apart because its text comes from description() and not from what().
    // Exceptions of other types still pass through to the caller.
    try {
        step();
    } catch (const db::Error& error) {
        undone << core::say(what) + QStringLiteral(": ") + error.description();
    } catch (const std::exception& error) {
        undone << core::say(what) + QStringLiteral(": ") + QString::fromUtf8(error.what());
    }
}

} // namespace

FormDataTerhapus::FormDataTerhapus(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormDataTerhapus"));
    ui::frameWindow(this, kLook);
    setModal(true);

    count_ = ui::named(new QLabel, "LabelJumlah");
    list_ = ui::named(new QTableView, "listDataTerhapus");
    model_ = ui::showRows(list_);
    common::CopyGuard::guardCopies(list_); // a record's texts, never a secret
    status_ = ui::named(new QLabel, "LabelStatus");
    status_->setTextFormat(Qt::PlainText); // a record's name is text, whatever it holds
    status_->setWordWrap(true);

    restore_ = ui::named(new ui::ThemedButton, "cmPulihkan");
    delete_ = ui::named(new ui::ThemedButton, "cmHapusPermanen");
    auto* close = ui::named(new ui::ThemedButton, "cmTutup");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    buttons->addWidget(close);

    // The widgets above were made without a parent; this layout, installed on the window, hands
    // them over to it, those of the button row included.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    common::connectGuarded(restore_, this, &FormDataTerhapus::cmPulihkan_Click);
    common::connectGuarded(delete_, this, &FormDataTerhapus::cmHapusPermanen_Click);
    common::connectGuarded(close, this, &FormDataTerhapus::cmTutup_Click);
    // A view gets its selection model along with its model, so this connection has to come after
    // showRows.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateCaptions(); });

    // The columns are set here, before PENGATURAN_BAHASA writes their headers. An exception from
    // this first fill ends the constructor, and showWindow then opens nothing.
    IsiDaftar();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
}

FormDataTerhapus::~FormDataTerhapus()
{
    // The list's cells read entries_, which goes before the widgets: the list and its model go first.
    delete list_;
}

void FormDataTerhapus::showWindow(QWidget* owner)
{
    // The window is a child of `owner` and could be deleted with it while exec runs; the pointer
    // is then null and the delete below does nothing.
    QPointer<FormDataTerhapus> window;
    if (!common::guarded(owner, [&] { window = new FormDataTerhapus(owner); }))
        return;
    window->exec();
    delete window.data();
}

void FormDataTerhapus::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormDataTerhapus::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    // Only the headers are taken from these new columns. The cell functions already in the model
    // look up the language each time they run, so a repaint is enough for them.
    const QList<ui::RowListModel::Column> columns = listColumns();
    for (int c = 0; c < columns.size(); ++c)
        model_->setHeader(c, columns[c].header);
    model_->allChanged(); // the categories and the dates are said in the language
    updateCaptions();
}

void FormDataTerhapus::IsiDaftar()
{
    // A read that fails leaves the list empty.
    entries_.clear();
    // The model is told of zero rows while entries_ is empty, and of the real count only once the
    // vector is filled; otherwise it could ask for a cell past the end.
    model_->setColumns(listColumns(), 0);
    entries_ = db::binEntries(core::UserConnection());
    model_->setColumns(listColumns(), int(entries_.size()));
    if (!entries_.empty())
        list_->selectRow(0);
    // Called outright, because an empty list selects no row here and the count and the buttons
    // must be brought up to date all the same.
    updateCaptions();
}

QList<ui::RowListModel::Column> FormDataTerhapus::listColumns()
{
    // The return type is written out so that a reference comes back; a deduced one would copy the
    // whole entry for each cell. Capturing `this` lets the cells follow entries_ through every
    // refill.
    const auto entry = [this](int row) -> const db::BinEntry& { return entries_[std::size_t(row)]; };
    return {{core::say(kCategoryColumn), [entry](int row) { return categoryCaption(entry(row).table); }},
            {core::say(kNameColumn), [entry](int row) { return entry(row).name; }},
            {core::say(kDeletedColumn), [entry](int row) { return deletedText(entry(row).deletedMs); }}};
}

// The pointer leads into entries_ and is dead after the next IsiDaftar, so the click handlers copy
// the entry before they go on.
const db::BinEntry* FormDataTerhapus::selected() const
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    const int row = rows.first().row();
    // IsiDaftar empties entries_ before the model, so a selected row can briefly lie past the end;
    // that counts as no selection.
    return row < int(entries_.size()) ? &entries_[std::size_t(row)] : nullptr;
}

void FormDataTerhapus::updateCaptions()
{
    count_->setText(entries_.empty() ? core::say(kEmpty) : core::say(kCount).arg(entries_.size()));
    // A null name means there is nothing to report yet. Both values go in through one arg call, so
    // a record named "%2" keeps its name; with two chained calls the category would be put in its
    // place. The phrase is kept unfilled in note_, so the line follows a change of language.
    status_->setText(note_.name.isNull() ? QString()
                                         : core::say(note_.phrase).arg(note_.name, categoryCaption(note_.table)));
    const bool chosen = selected() != nullptr;
    restore_->setEnabled(chosen);
    delete_->setEnabled(chosen);
}

void FormDataTerhapus::cmPulihkan_Click()
{
    const db::BinEntry* chosen = selected();
    if (!chosen)
        return;
    // A copy, since the reload clears entries_ while the name and the table are still needed.
    const db::BinEntry entry = *chosen;
    switch (core::restoreBinEntry(core::UserConnection(), entry.entry)) {
    case db::BinRestore::NameTaken:
        // The record stays in the bin, so the list and the previous note are left as they are.
        platform::MessageBox::exclamation(this, windowTitle(),
                                          core::say(kSameRecordThere).arg(entry.name, categoryCaption(entry.table)));
        return;
    case db::BinRestore::Gone:
        // The list was out of date: the record had already left the bin, and the reload takes its
        // row away.
        note_ = {kGone, entry.name, entry.table};
        IsiDaftar();
        return;
    case db::BinRestore::Restored: afterRestore(entry); return;
    }
}

// Runs once the record is back. Each step is tried on its own, so a database error in writing the
// history does not keep the lists from being reloaded; what failed is gathered and told in one box
// at the end.
void FormDataTerhapus::afterRestore(const db::BinEntry& restored)
{
    // Set before IsiDaftar, whose updateCaptions puts it in the status label.
    note_ = {kRestored, restored.name, restored.table};
    QStringList undone;
    besideRestore(undone, kHistoryUnwritten, [] { core::appendRestoredEntry(); });
    // The main window shows the record as an editor's save does.
    if (core::MainSettings::instance().isOn(core::Setting::cekAutoRefresh))
        if (const std::optional<core::DataCategory> category = core::categoryOfTable(restored.table))
            if (core::MainWindowPort* main = core::mainWindowOf(this))
                besideRestore(undone, kMainListStale, [&] { main->loadCategory(*category); });
    // Kept apart from `undone` because a stale list has its own wording: alone it gets the usual
    // stale-list box, and together with other failures it becomes the last line of theirs.
    bool listed = true;
    try {
        IsiDaftar();
    } catch (...) {
        listed = false;
    }
    if (undone.isEmpty() && listed)
        return;
    if (undone.isEmpty()) {
        common::ShowListStaleBox(this);
        return;
    }
    // Said as done, never as a failure: the record is back, a second restore has nothing to do.
    const int language = core::UiLanguage();
    // With both the history and this list failed, the text is the opening phrase, then the
    // history's line with its error, then the stale-list line.
    QString text = kRestoredBut.in(language) + QLatin1Char('\n') + undone.join(QLatin1Char('\n'));
    if (!listed)
        text += QLatin1Char('\n') + common::staleListLine(language);
    platform::MessageBox::exclamation(this, common::staleListTitle(language), text);
}

void FormDataTerhapus::cmHapusPermanen_Click()
{
    const db::BinEntry* chosen = selected();
    if (!chosen)
        return;
    // Copied before the question is asked, because events go on being handled while its box is
    // open.
    const db::BinEntry entry = *chosen;
    // Anything but Yes, closing the box included, leaves the record in the bin.
    if (platform::MessageBox::question(this, windowTitle(), core::say(kAskDelete).arg(entry.name)) !=
        platform::MessageBox::Yes)
        return;
    // An exception from here goes to the guarded handler before note_ or the list is touched, so
    // the status line does not report a deletion that failed.
    db::deleteFromBin(core::UserConnection(), entry.entry);
    note_ = {kDeleted, entry.name, entry.table};
    // The record is already gone, so a failed reload is told as a stale list after a removal and
    // not as a failed deletion.
    if (!common::succeeds([this] { IsiDaftar(); }))
        common::ShowListStaleBox(this, common::StoredWrite::Removed);
}

void FormDataTerhapus::cmTutup_Click()
{
    accept();
}

} // namespace bin
