#pragma once

#include "db/RecordPast.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QTableView;

namespace ui {
class RowListModel;
}

namespace editors {

// The earlier values of one secret of a saved record (a password, an answer, a serial key),
// newest first, each masked with the date it was replaced. A value is read from the database only
// when asked for and wiped once used: Copy puts it on the clipboard through the guard, Show shows
// that one value in its row until the selection moves, Use again hands it to the editor's box
// and closes (the person then saves as usual). The same window shows the earlier values of a
// record's secret field of its own, which the field carries (db::CustomField::history).
class FormRiwayatPassword : public QDialog {
    Q_OBJECT
public:
    // One earlier value: when it was replaced, and how to read it when asked for.
    struct Entry {
        qint64 replacedMs = 0;
        std::function<QString()> read;
    };
    // The earlier values of `column` of the record `recordId`, read on `database`; `secretCaption`
    // names the secret in the title. Throws db::Error when they cannot be read.
    FormRiwayatPassword(const db::Database& database, const db::RecordId& recordId, const QString& column,
                        const QString& secretCaption, std::function<void(const QString&)> useAgain, QWidget* owner);
    // The earlier values `entries`, newest first.
    FormRiwayatPassword(std::vector<Entry> entries, const QString& secretCaption,
                        std::function<void(const QString&)> useAgain, QWidget* owner);
    ~FormRiwayatPassword() override;

    // The columns of which the record keeps an earlier value. Throws db::Error when they cannot
    // be read.
    static QStringList columnsWithPast(const db::Database& database, const db::RecordId& recordId);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmSalin_Click();
    void cmTampilkan_Click();
    void cmPakaiLagi_Click();
    void cmTutup_Click();

    void done(int result) override;

private:
    int selectedRow() const;
    // The selected value, decrypted now; the caller wipes it.
    QString readSelected() const;
    void hideShown();
    void updateButtons();

    std::vector<Entry> past_;
    QString secretCaption_;
    std::function<void(const QString&)> useAgain_;
    QTableView* list_ = nullptr;
    ui::RowListModel* model_ = nullptr;
    QLabel* status_ = nullptr;
    int shownRow_ = -1;
    QString shown_; // the one value shown, wiped when it goes
};

} // namespace editors
