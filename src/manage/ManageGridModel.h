#pragma once

#include "db/RecordsetModel.h"

#include <functional>

namespace manage {

// The manage grid's model: every field of the recordset, headed by its name, with cells that
// can be changed in place while the table is not locked. A changed cell is handed to the
// writer, which stores it; the model itself writes nothing.
class ManageGridModel : public db::RecordsetModel {
    Q_OBJECT
public:
    // True when the cell was stored.
    using CellWriter = std::function<bool(int row, int column, const QString& text)>;

    ManageGridModel(db::Recordset& recordset, CellWriter writer, QObject* parent = nullptr);

    bool isLocked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    CellWriter writer_;
    bool locked_ = true;
};

} // namespace manage
