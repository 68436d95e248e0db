/*
 * Serves a table view from per-column functions, keeping only the columns and a row count, so no
 * cell values are stored here. A read goes through data, which calls the column's function for the
 * role asked. An edit goes from a check box or ChoiceDelegate through setData to the column's
 * setter, after which the row is announced as changed and read again. Column functions run only
 * for indexes that pass the holds check.
 */
#include "ui/RowListModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

namespace ui {

RowListModel::RowListModel(QObject* parent) : QAbstractTableModel(parent) {}

RowListModel* showRows(QTableView* view)
{
    auto* model = new RowListModel(view);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // ChoiceDelegate's drop-down then opens only through an explicit edit() call, or once the
    // window sets triggers after this.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false); // the arrows move among the rows
    view->verticalHeader()->hide();
    view->setWordWrap(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    return model;
}

void RowListModel::setColumns(QList<Column> columns, int rowCount)
{
    // A reset makes attached views drop their selection and current cell, which allChanged avoids
    // when the row count stays the same.
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = rowCount;
    endResetModel();
}

void RowListModel::setHeader(int column, const QString& header)
{
    if (column < 0 || column >= columns_.size() || columns_[column].header == header)
        return;
    columns_[column].header = header;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RowListModel::rowChanged(int row)
{
    // Without columns the last index would be at column -1, which is invalid, so nothing is sent.
    if (row >= 0 && row < rows_ && !columns_.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void RowListModel::allChanged()
{
    if (columns_.isEmpty())
        return;
    // An empty list has no last row to name, but its headers are still announced below.
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
    emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

bool RowListModel::holds(const QModelIndex& index) const
{
    // The upper bounds catch an index kept from before setColumns shrank the table; isValid alone
    // does not notice that.
    return index.isValid() && index.model() == this && index.row() < rows_ && index.column() < columns_.size();
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int RowListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

bool RowListModel::changeable(const Column& column, int row) const
{
    return !column.changeable || column.changeable(row);
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    if (!holds(index))
        return {};
    const Column& column = columns_.at(index.column());
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole: return column.display ? column.display(row) : QString();
    case Qt::ToolTipRole: return column.tip ? QVariant(column.tip(row)) : QVariant();
    case Qt::CheckStateRole:
        // An invalid QVariant means no check box at all, whereas Qt::Unchecked would draw an empty
        // one.
        return column.checked ? QVariant(column.checked(row) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::EditRole: return column.chosen ? QVariant(column.chosen(row)) : QVariant();
    case ChoicesRole: return column.choices ? QVariant(column.choices(row)) : QVariant();
    case SecretRole: return column.secret;
    default: return {};
    }
}

bool RowListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!holds(index))
        return false;
    const Column& column = columns_.at(index.column());
    const int row = index.row();
    if (!changeable(column, row))
        return false;
    if (role == Qt::CheckStateRole && column.setChecked) {
        column.setChecked(row, value.value<Qt::CheckState>() == Qt::Checked);
    } else if (role == Qt::EditRole && column.choose && column.choices) {
        const int choice = value.toInt();
        // With three choices 0 to 2 pass; 3 is refused, and so is the -1 of a combo box with
        // nothing selected. The list is asked for again because it may differ from when the editor
        // opened.
        if (choice < 0 || choice >= column.choices(row).size())
            return false;
        column.choose(row, choice);
    } else {
        return false;
    }
    rowChanged(row);
    return true;
}

Qt::ItemFlags RowListModel::flags(const QModelIndex& index) const
{
    if (!holds(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column& column = columns_.at(index.column());
    const int row = index.row();
    if (!changeable(column, row))
        return flags;
    if (column.checked && column.setChecked)
        flags |= Qt::ItemIsUserCheckable;
    // Views open an editor only on cells with the editable flag, so a row whose choice list is
    // empty never gets a drop-down.
    if (column.choices && column.choose && !column.choices(index.row()).isEmpty())
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < columns_.size() ? QVariant(columns_.at(section).header) : QVariant();
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* box = new QComboBox(parent);
    box->addItems(index.data(RowListModel::ChoicesRole).toStringList());
    // A choice takes effect when it is made, not when the cell loses the focus.
    connect(box, &QComboBox::activated, this, [this, box] {
        auto* self = const_cast<ChoiceDelegate*>(this);
        // The order matters: commitData makes the view call setModelData while the box still
        // exists, and closeEditor then disposes of it. The cast is needed because createEditor is
        // const and these signals are not.
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    return box;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A column without a chosen function gives an invalid value, which toInt turns into 0, the
    // first choice.
    static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), Qt::EditRole);
}

} // namespace ui
