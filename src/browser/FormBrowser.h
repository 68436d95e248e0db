#pragma once

#include "db/BrowserPairs.h"
#include "ui/RowListModel.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace browser {

// The browsers paired with the account, opened from the settings window: each with its name,
// when it was paired and when it was last used; "Putuskan" removes the selected pair after a
// question (the browser must pair again, and its open connections close). Below, whether the
// bridge listens or why not, and how the extension and its host are installed. A pairing
// approved while the window is open shows in the list at once.
class FormBrowser : public QDialog {
    Q_OBJECT
public:
    explicit FormBrowser(QWidget* owner);
    ~FormBrowser() override;

    // Shows the window modally over `owner` and deletes it once it is closed.
    static void showWindow(QWidget* owner);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();
    // Reads the pairs again and lists them, the selection kept on the same pair. Throws db::Error;
    // the list is then empty.
    void IsiDaftar();

    void cmPutuskan_Click();
    void cmTutup_Click();

    const std::vector<db::BrowserPairListing>& pairs() const { return pairs_; }

private:
    QList<ui::RowListModel::Column> listColumns();
    const db::BrowserPairListing* selected() const;
    void updateCaptions();

    std::vector<db::BrowserPairListing> pairs_;
    QTableView* list_ = nullptr;
    ui::RowListModel* model_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* install_ = nullptr;
    QPushButton* unpair_ = nullptr;
};

} // namespace browser
