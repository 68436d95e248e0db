#pragma once

#include "db/RecordPast.h"

#include <QDialog>
#include <functional>
#include <utility>
#include <vector>

class QTableView;

namespace ui {
class RowListModel;
}

namespace editors {

// A record's earlier versions, the latest replaced first, each with the date a save replaced it
// and what it held (its secrets not shown). Use again hands the chosen version's values, secrets
// included, to the editor's boxes and closes: the person then saves as usual, and that save keeps
// the version it replaces in turn.
class FormVersiData : public QDialog {
    Q_OBJECT
public:
    // (column, clear value) in the record's table order.
    using Values = std::vector<std::pair<QString, QString>>;

    // The versions of the record `recordId`, read on `database`. Throws db::Error when they
    // cannot be read.
    FormVersiData(const db::Database& database, const db::RecordId& recordId,
                  std::function<void(const Values&)> useAgain, QWidget* owner);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmPakaiLagi_Click();
    void cmTutup_Click();

private:
    int selectedRow() const;

    const db::Database& database_;
    std::vector<db::PastVersion> versions_;
    QStringList contents_; // what each version held, secrets left out
    std::function<void(const Values&)> useAgain_;
    QTableView* list_ = nullptr;
    ui::RowListModel* model_ = nullptr;
};

} // namespace editors
