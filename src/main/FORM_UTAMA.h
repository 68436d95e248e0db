#pragma once

#include "common/MenuEntryItems.h"
#include "core/DataCategory.h"
#include "core/MainWindowPort.h"
#include "core/SettingsTarget.h"
#include "db/Recordset.h"
#include "main/StatusPanels.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTableView;
class QTimer;

namespace ui {
class ThemedButton;
}

namespace common {
class LogOutBox;
}

namespace main_window {

// The window of a logged-in user: the ten category buttons in their two groups, the list of
// the current category's records, the three record commands, the menus and the six-panel
// status bar whose panels every window reads and writes through this window.
//
// Creating the window runs its load: the connections on the session's user, the captions, the
// looks and the timers. A user database that cannot be opened or read throws db::Error from
// the constructor. The single-instance check and the binding the login does afterwards belong
// to the host (ProgramHost.h in this folder), which creates this window.
//
// Its parts, by file: FORM_UTAMA.cpp the window, its load (the set-up methods in their order)
// and the lock; MainWindowCategories.cpp the category loader and the commands on the list;
// MainWindowMenus.cpp the menus and what their items and the buttons run;
// MainWindowLogOut.cpp the log-out; StatusPanels.h the status bar's panels.
class FORM_UTAMA : public QMainWindow, public core::SettingsTarget, public core::MainWindowPort {
    Q_OBJECT
public:
    static constexpr int kPanelCount = StatusPanels::kCount;

    explicit FORM_UTAMA(QWidget* parent = nullptr);
    ~FORM_UTAMA() override;

    // The load, in its order (the constructor runs these).
    void AturKontrol();
    void PENGATURAN_FORM();
    void PENGATURAN_BAHASA() override;
    // Every caption in the interface language; the popup item's by whether the passwords show.
    void updateCaptions();
    void PENGATURAN_WARNA();

    // (Re)open the two connections on the session's user. A database that cannot be opened
    // fails with db::Error, described in the interface language.
    void SambungkanADODC_UTAMA();
    void SambungkanADODC_DataLogin();

    void AturStatusBawah();
    void MatikanTombolNavigasi();
    void AktifkanTombolNavigasi();

    // What the login does once the window has loaded: the current category's data control on
    // the social-network table, the caption with the user's full name and the user's name as
    // typed in panel 2.
    void bindLogin(const QString& typedName);

    // Panels 1..6 of the status bar.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    QLabel* panel(int panel) const;

    // One clock update: the time into panel 5, the date into panel 6. While the session is
    // unlocked it also asks the change feed whether another process (ktn-cli) committed to the
    // account's file; such a commit has the list read again (listAgainAfterElsewhere), and every
    // service that follows the feed (Quick Find's index, the health report) reads what it keeps
    // again. Never while locked: the user's data is closed then.
    void tick();
    // The start timer's tick: lists the start category of the settings once (none for an index
    // outside the ten) and stops for good either way. A failure shows the error box.
    void timerDefaultTampilkanData_Timer();

    // The category loader: makes `category` current (its button alone Selected, drawn bold) and
    // lists it with the passwords hidden, then sets the caption, the commands, the status panels
    // and the two category-dependent menu items, and appends the history entry. Throws db::Error
    // when the user database cannot be opened or read; what was done before stays done.
    // Windows that trap errors of their own (an editor's save, the manage window) call this.
    void loadCategory(core::DataCategory category) override;
    // The category whose button is Selected; none before the first load.
    std::optional<core::DataCategory> currentCategory() const override;
    // True while the list shows the passwords (the popup item offers to hide them).
    bool passwordsShown() const { return passwordsShown_; }

    // The commands. Each shows a failure in the error box over this window and goes on.
    void cmBaru_Click();
    void cmManage_Click();
    void menuTampilkanPassword_Click();
    void menuTabelFilter_Click();
    void menuRA_Click();
    // A new-record item of the "Baru" menu: lists the category, focuses its button, then runs
    // the new-record command.
    void menuBaru_Click(core::DataCategory category);

    // Shows or hides the status bar and saves the choice.
    void menuBS_Click();
    void menuaPengaturan_Click();
    // Log-out: the question, then the wait box and the 35 ms progress; at 100 the window closes,
    // the user's key is wiped and the login window shows again. Tests call the step directly.
    void menuLogOut_Click();
    void TimerProgress_Timer();
    // The end of a log-out: the user's key is wiped, the connections and data controls let go
    // of the file, and the window closes (it is not deleted).
    void leave();

    db::Recordset& ADODC_UTAMA() { return ADODC_UTAMA_; }
    db::Recordset& AdodcDataLogin() { return AdodcDataLogin_; }
    db::RecordsetModel* listModel() const { return model_; }

    // core::MainWindowPort
    QWidget* portWindow() override { return this; }
    QString categoryCaption(core::DataCategory category) const override;
    QString typedUserName() const override { return panelText(2); }
    void showStatusNote(const QString& note) override;
    void showLastingNote(const char* panel, const LastingNote& note) override;
    void listOneColumn(const db::Query& query, const db::RecordsetModel::Column& column, int widthTwips) override;
    void refreshList() override { cmRefresh_Click(); }
    // Locked: the list empty, the data panels blank, the caption without the user's name, every
    // command off. Unlocked: the data read again, the commands back and `category` listed.
    void showLocked() override;
    void showUnlocked(std::optional<core::DataCategory> category) override;
    // The log-out after its question: the wait box and the progress.
    void logOutNow() override;
    // The caption with the real name the account's login record holds now. Throws db::Error.
    void showAccountName() override;

    // core::SettingsTarget
    QWidget* targetWindow() override { return this; }
    const ui::WindowAppearance& targetLook() const override;
    void setGridLines(bool on) override;
    void cmRefresh_Click() override;
    QString addressBookCaption() const override;

    // The date as panel 6 shows it: day " - " month name " - " year, in `language`.
    static QString dateText(const QDate& date, int language);

protected:
    // The list's right button opens its popup as it goes down.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closed while locked, the window logs out (nothing typed can be waiting): it never only
    // hides and leaves a locked session behind it.
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QWidget* buildCategoryColumn();
    QWidget* buildListColumn();
    // The window's own menus, then the entries the libraries added (core/MenuEntries).
    void buildMenus();
    // The six panels, and the View menu's item that shows or hides them.
    void buildStatusBar();
    // The status bar shown or hidden, with the window's height and the log-out bar's place.
    void showStatusBar(bool shown);
    void loadBanner();
    void connectCommands();
    QAction* action(const char* name) const;
    ui::ThemedButton* button(const char* name) const;
    ui::ThemedButton* button(core::DataCategory category) const;
    // The list of `category` from its listing (or, passwords shown, its full) query on a newly
    // opened user connection: columns, widths, rows sorted by the first column as text.
    void listCategory(core::DataCategory category, bool passwordsShown);
    // The data control on `query` on a newly opened user connection. Throws db::Error; the list
    // is then empty.
    void openList(const db::Query& query);
    // "Kestrana - ", then the user's full name (userCaption), then " (" + the current
    // category's caption + ")" (writeCategoryCaption).
    static QString bareCaption();
    QString userCaption() const;
    void writeCategoryCaption();
    // Panels 3 and 4: the records of the data control and records times its fields.
    void writeCounts();
    // The list's query run again after another process's commit: its columns and its order by
    // the first one kept, the record it stood on still current when it is there, no history entry
    // (nothing was asked for). A failure leaves the list as it was.
    void listAgainAfterElsewhere();

    db::Recordset ADODC_UTAMA_;
    db::Recordset AdodcDataLogin_;
    db::RecordsetModel* model_ = nullptr;
    QTableView* LV_ = nullptr;
    QLabel* banner_ = nullptr;
    QMenu* MKK_ = nullptr;
    QProgressBar* ProgressLogOut_ = nullptr;
    QTimer* TimerWaktu_ = nullptr;
    QTimer* TimerProgress_ = nullptr;
    QPointer<common::LogOutBox> logOutBox_;
    QTimer* timerDefaultTampilkanData_ = nullptr;
    StatusPanels status_;
    bool passwordsShown_ = false;
    // While locked: the commands the lock turned off, turned on again by the unlock.
    std::vector<QPointer<QAction>> stoppedCommands_;
    common::MenuEntryItems entryItems_;
};

} // namespace main_window
