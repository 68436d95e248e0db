#pragma once

#include "today/DueItems.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QTimer>

class QEvent;
class QLabel;
class QPushButton;
class QTableView;

namespace ui {
class RowListModel;
}

namespace today {

// "Hari Ini": the birthdays and agenda entries due today and in the days ahead the settings say
// (core::TodaySettings::daysAhead), soonest first, one line each in the interface's language
// (DueItem::line), read on the session's connection. "Buka", Enter or a double-click opens the
// line's record in its category's editor (common::EditRecord, as Quick Find's Ctrl+E does); a save
// there reads the list again, and so do "Segarkan", new settings and every commit the change feed
// tells into the birthdays or the agenda (another program's too). An empty list says so.
//
// Not modal, as Quick Find is: the main window stays at hand beside it. One stands at a time
// (openOver raises it); a lock closes it with every other window, a log-out with the main window
// that owns it. The list follows the day: tick() (every minute, and tests call it) reads it again
// once the program's clock (platform::Clock) has passed midnight. A language switch while it
// stands words it again.
class FormHariIni : public QDialog {
    Q_OBJECT
public:
    explicit FormHariIni(QWidget* owner);
    ~FormHariIni() override;

    // Opens the window over the window in front of `mainWindow` (a modal one lets no other take
    // input), or brings forward the one already open there.
    static void openOver(QWidget* mainWindow);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    // What is due read again from the records and the settings, for the day the clock says; the
    // chosen line stays chosen while its record is still due. Throws db::Error.
    void readAgain();
    // The selected line's record in its editor, modal; a save reads the list again.
    void editSelected();
    void cmBuka_Click();
    void cmSegarkan_Click();
    void cmPengaturan_Click();
    void cmTutup_Click();
    // The minute's look at the clock: past midnight, the list is read again.
    void tick();

    const QList<DueItem>& items() const { return items_; }
    const QTimer& dayWatch() const { return dayWatch_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const DueItem* selected() const;
    void editLater();
    // The heading, the empty list's words, the status line and the Open button, from the members.
    void updateCaptions();

    QList<DueItem> items_;
    QDate shownDay_;    // the day the list was read for
    int daysAhead_ = 0; // the days ahead it was read with
    bool gone_ = false; // the record of the last line opened was no longer there
    bool readQueued_ = false; // a commit asked for a read the event loop has still to run
    QTableView* list_ = nullptr;
    ui::RowListModel* model_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* open_ = nullptr;
    QTimer dayWatch_;
};

} // namespace today
