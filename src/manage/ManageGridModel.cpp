/*
 * Lets grid cells be edited in place while the model is unlocked: flags permits the editor, data
 * fills it with the shown text, and setData hands a changed text to the writer.
 */
#include "manage/ManageGridModel.h"

namespace manage {

ManageGridModel::ManageGridModel(db::Recordset& recordset, CellWriter writer, QObject* parent)
    : db::RecordsetModel(recordset, parent), writer_(std::move(writer))
{
}

Qt::ItemFlags ManageGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = db::RecordsetModel::flags(index);
    if (!locked_ && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ManageGridModel::data(const QModelIndex& index, int role) const
{
    // The cell editor starts from the value shown.
    return db::RecordsetModel::data(index, role == Qt::EditRole ? int(Qt::DisplayRole) : role);
}

bool ManageGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // setData can be called without flags being asked first, so the lock is tested here too;
    // calling an empty writer would throw std::bad_function_call.
    if (locked_ || role != Qt::EditRole || !index.isValid() || !writer_)
        return false;
    const QString text = value.toString();
    if (text == data(index).toString())
        return false; // nothing changed: nothing to write
    return writer_(index.row(), index.column(), text);
}

} // namespace manage
