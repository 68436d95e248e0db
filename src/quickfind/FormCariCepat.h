#pragma once

#include "core/RecordMarks.h"
#include "quickfind/QuickFindIndex.h"

#include <QDialog>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTableView;

namespace db {
class Recordset;
}
namespace ui {
class RowListModel;
}

namespace quickfind {

// Quick Find: one box over every category, answered as the person types, and every command on
// the selected result by key from the box: Enter or Ctrl+C copies its secret (through the
// clipboard guard, with a countdown until the guard clears it), Ctrl+B its user name, Ctrl+U
// opens its web address as the editor's "Go >" does, Ctrl+E (or a double-click) opens it in its
// editor as the manage window's Edit does, Ctrl+H shows its one secret in the status line until
// the selection moves or the text changes, Ctrl+T copies its current two-factor code, Ctrl+Shift+V
// types it into the window that had the focus before (auto-type, where installed). Escape closes; the window opens
// again with the last text typed, selected (the session's search keeps it: a lock and a log-out forget it). It
// asks the session's index (SessionIndex) and says so while that is still being read.
class FormCariCepat : public QDialog {
    Q_OBJECT
public:
    explicit FormCariCepat(QWidget* owner);
    ~FormCariCepat() override;

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    // The texts typed so far, answered at once.
    void textCari_Change();
    // The selected result's password, answer or serial key, copied as a secret.
    void copySecret();
    // The selected result's user name (or its second column), copied plain.
    void copyDetail();
    // The selected result's current two-factor code, copied as a secret.
    void copyCode();
    // The selected result's web address, handed to the browser by the launcher's rules.
    void openAddress();
    // Ctrl+Shift+V: the selected result typed into the window that had the focus before ktn, by
    // auto-type (core/AutoTypeEntry.h); its reason in the status line where it cannot type.
    void autoTypeSelected();
    // The selected result in its category's editor, modal; a save answers the text anew.
    void editSelected();
    // The selected result's secret in the status line, until the selection moves or the text
    // changes.
    void showSecret();
    // The countdown's second: the seconds until the clipboard guard clears the copied secret.
    void tick();
    const QTimer& countdown() const { return countdown_; }

    // Opens the window over the window in front (a modal editor or the manage window takes no
    // other window's input), or brings forward the one already open there.
    static void openOver(QWidget* mainWindow);

    const Results& results() const { return results_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Hit* selected() const;
    void say(const QString& text);
    // The status line's text without a secret in it: the count of results, or nothing.
    QString resultLine() const;
    // When each result shown last changed, and its marks (core::RecordMarks), read for those
    // alone (not kept by the index).
    void readChangeTimes();
    // The small marks of a result line, from every provider, and their tips.
    QString marksOf(std::size_t row) const;
    QString marksTip(std::size_t row) const;
    // editSelected once control is back in the event loop.
    void editLater();
    // The shown secret leaves the status line and is wiped.
    void hideSecret();
    // The selected result's first secret column read by its rowid, decrypted; false when the
    // category keeps none (said in the status line) or the record is gone.
    bool readSecret(QString& secret);
    // The result's record read again by its rowid on the session's connection, into `record`;
    // false (said in the status line) when it is gone.
    bool readAgain(const Hit& hit, db::Recordset& record);

    Results results_;
    // Beside each result: when its record last changed (none: not known), and the moment the
    // results were found, which "3 days ago" counts from.
    std::vector<std::optional<qint64>> changedMs_;
    qint64 foundMs_ = 0;
    std::vector<db::RecordId> ids_;      // each result's record id (null when not known)
    std::vector<core::ListMarks> marks_; // each provider's marks of the results
    QLineEdit* box_ = nullptr;
    QTableView* list_ = nullptr;
    ui::RowListModel* model_ = nullptr;
    QLabel* keysHint_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* clipboardNote_ = nullptr;
    QTimer countdown_;
    int secondsLeft_ = 0;
    QString shownSecret_; // what the status line shows while Ctrl+H holds; wiped when it goes
};

} // namespace quickfind
