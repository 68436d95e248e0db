/*
 * Presents a Recordset to Qt views as a table and keeps the recordset's position, the current row
 * of a followed selection and the last row sent through currentRowChanged in step. Resets,
 * insertions and removals update count_ between Qt's begin and end calls, then finish in
 * announceCurrent(), which tells listeners and moves the selection. A row chosen in a view goes
 * the other way, from the selection through setCurrentRow() to the recordset; syncing_ keeps the
 * two directions from calling each other in a loop. Cell texts are not kept here: data() runs the
 * column's display function on each request.
 */
#include "db/RecordsetModel.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>

namespace db {

const QString RecordsetModel::kMask = QStringLiteral("********");

RecordsetModel::Column RecordsetModel::field(int field, const QString& header)
{
    return {header, [field](const Recordset& rs, int row) { return rs.valueAt(row, field); }, field};
}

RecordsetModel::Column RecordsetModel::masked(int field, const QString& header)
{
    // Sorting a masked column would order the rows by the secrets it hides.
    Q_UNUSED(field);
    // The -1 makes sort() return early, SortRole give no value and SecretRole answer false.
    return {header, [](const Recordset&, int) { return kMask; }, -1};
}

RecordsetModel::RecordsetModel(Recordset& recordset, QObject* parent) : QAbstractTableModel(parent), rs_(recordset)
{
    setColumns({});
    // Whoever opens, refreshes or sorts the recordset, the views hear of it; the model may go
    // first, the recordset then forgets it.
    rs_.listen([model = QPointer<RecordsetModel>(this)] {
        if (!model)
            return false;
        model->reload();
        return true;
    });
}

QList<RecordsetModel::Column> RecordsetModel::effectiveColumns() const
{
    if (ownColumns_)
        return columns_;
    QList<Column> all;
    const QStringList names = rs_.fieldNames();
    for (int f = 0; f < names.size(); ++f)
        all << field(f, names[f]);
    return all;
}

void RecordsetModel::showNothing()
{
    beginResetModel();
    nothing_ = true;
    // Claiming own columns keeps a later reload() from filling the list with the field names
    // again; nothing_ does the same for the row count.
    ownColumns_ = true;
    columns_.clear();
    count_ = 0;
    endResetModel();
    announceCurrent();
}

void RecordsetModel::setColumns(QList<Column> columns)
{
    beginResetModel();
    nothing_ = false;
    // An empty list hands the columns back to the recordset, so each reload() derives them again
    // from its field names.
    ownColumns_ = !columns.isEmpty();
    columns_ = std::move(columns);
    if (!ownColumns_)
        columns_ = effectiveColumns();
    count_ = rs_.recordCount();
    endResetModel();
    announceCurrent();
}

void RecordsetModel::setHeader(int column, const QString& header)
{
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].header = header;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordsetModel::reload()
{
    beginResetModel();
    if (!ownColumns_)
        columns_ = effectiveColumns();
    count_ = nothing_ ? 0 : rs_.recordCount();
    endResetModel();
    // No row is ever -2, so the signal goes out even when the row number is unchanged: row 0 after
    // a new query may be another record.
    announced_ = -2;
    announceCurrent();
}

void RecordsetModel::refresh()
{
    rs_.refresh(); // the recordset tells the model, also when the query fails and leaves it empty
}

int RecordsetModel::currentRow() const
{
    return rs_.hasCurrent() && !nothing_ ? rs_.position() : -1;
}

void RecordsetModel::setCurrentRow(int row)
{
    if (row < 0 || row >= rs_.recordCount() || row == currentRow())
        return;
    rs_.move(row);
    announceCurrent();
}

qint64 RecordsetModel::currentRowid() const
{
    const int row = currentRow();
    return row < 0 ? 0 : rs_.rowidAt(row);
}

bool RecordsetModel::setCurrentRowid(qint64 rowid)
{
    const int row = rs_.rowOfRowid(rowid);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

void RecordsetModel::announceCurrent()
{
    const int row = currentRow();
    if (row != announced_) {
        announced_ = row;
        emit currentRowChanged(row);
    }
    // Setting the selection's current index fires its currentRowChanged, which followSelection()
    // has connected back to setCurrentRow(); the guard ends that round. When the view itself
    // started the move, syncing_ is already true and only the signal above is sent.
    if (selection_ && !syncing_) {
        const QScopedValueRollback guard(syncing_, true);
        if (row < 0)
            selection_->clearCurrentIndex();
        else if (selection_->currentIndex().row() != row)
            selection_->setCurrentIndex(index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void RecordsetModel::followSelection(QItemSelectionModel* selection)
{
    // Without this the selection followed before would go on moving the recordset.
    if (selection_)
        disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // An invalid index means that the view lost its current row, as after a reset; the
        // recordset keeps its position then.
        if (syncing_ || !current.isValid())
            return;
        const QScopedValueRollback guard(syncing_, true);
        setCurrentRow(current.row());
    });
    announced_ = -2;
    announceCurrent();
}

void RecordsetModel::addNew(const QStringList& values, int firstField)
{
    // The file changes first (it may refuse); then the views hear of the one new row.
    const auto row = rs_.insertStored(values, firstField);
    // New rows go to the end: with 5 rows known to the views, the new one is row 5.
    beginInsertRows({}, count_, count_);
    rs_.appendFetched(row);
    count_ = rs_.recordCount();
    endInsertRows();
    announceCurrent();
}

void RecordsetModel::deleteCurrent()
{
    // Taken before the deletion, because the views must be told the row number the record had.
    const int row = currentRow();
    rs_.deleteStoredCurrent(); // throws when there is no current record
    {
        // The view moves its current row off the removed one; the recordset stays on the deleted
        // record until the next move.
        const QScopedValueRollback guard(syncing_, true);
        beginRemoveRows({}, row, row);
        rs_.forgetCurrent();
        count_ = rs_.recordCount();
        endRemoveRows();
    }
    // The guard has been released by now, so the selection can be brought to whatever currentRow()
    // gives after the removal.
    announceCurrent();
}

void RecordsetModel::replaceCurrent(const QStringList& values)
{
    rs_.replaceCurrent(values);
    const int row = currentRow();
    // The whole row is reported, since a display function may draw on several fields.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    // Answers with the count last announced, not the recordset's own, which may already differ
    // before the begin and end calls are made.
    return parent.isValid() ? 0 : count_;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    // Checked against the recordset itself: when it has become shorter than the views know, a cell
    // is empty instead of read past the end.
    if (!index.isValid() || index.row() >= rs_.recordCount() || index.column() >= columns_.size())
        return {};
    const Column& c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return c.display(rs_, index.row());
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.alignment);
    case RowidRole: return rs_.rowidAt(index.row());
    case SecretRole: return c.sortField >= 0 && rs_.isSecretField(c.sortField);
    case SortRole:
        if (c.sortField == kSortByShownText)
            return c.display(rs_, index.row());
        return c.sortField < 0 ? QVariant() : QVariant(rs_.valueAt(index.row(), c.sortField));
    default: return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A column's header is aligned as its cells are.
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal && section >= 0 && section < columns_.size())
        return QVariant::fromValue(columns_[section].alignment);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < columns_.size() ? QVariant(columns_[section].header) : QVariant();
}

void RecordsetModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns_.size())
        return;
    const Column& c = columns_[column];
    // Must come before layoutAboutToBeChanged, or the views would wait for a layoutChanged that
    // never follows.
    if (c.sortField < 0 && c.sortField != kSortByShownText)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selections and current cells hang on persistent indexes, which hold row numbers, so each is
    // carried over by its rowid. An index on row 3 with rowid 42 moves to row 0 if rowOfRowid(42)
    // gives 0 after the sort; its column stays.
    const QModelIndexList before = persistentIndexList();
    QList<qint64> ids;
    for (const QModelIndex& i : before)
        ids << rs_.rowidAt(i.row());
    if (c.sortField == kSortByShownText)
        rs_.orderRowsByText(c.display, order == Qt::AscendingOrder);
    else
        rs_.orderRows(c.sortField, order == Qt::AscendingOrder);
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after << index(rs_.rowOfRowid(ids[i]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    announceCurrent();
}

} // namespace db
