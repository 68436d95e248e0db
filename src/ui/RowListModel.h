#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace ui {

// The list model for rows a window keeps itself (not a recordset's): a display function per
// column, and where a column offers it, a check box or a choice among a few texts that the
// person changes in the cell. Cells are computed when a view asks for them; a change made in a
// cell goes to the window's function and the whole row is shown again, since one choice may
// change the row's other cells.
class RowListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The choices a cell offers (QStringList), and the one it shows (int) under Qt::EditRole.
    static constexpr int ChoicesRole = Qt::UserRole + 1;
    // True in a column that shows a secret in clear (the clipboard guard asks it; the number is
    // the one the record lists answer too).
    static constexpr int SecretRole = Qt::UserRole + 3;

    struct Column {
        QString header;
        std::function<QString(int row)> display;
        std::function<QString(int row)> tip = {}; // none: no tooltip
        // A check box in the cell: its state, and whether the person may change it in that row.
        std::function<bool(int row)> checked = {};
        std::function<void(int row, bool checked)> setChecked = {};
        // A choice in the cell: the texts offered in that row (none: the cell only shows), the
        // one it stands on, and what choosing one does.
        std::function<QStringList(int row)> choices = {};
        std::function<int(int row)> chosen = {};
        std::function<void(int row, int choice)> choose = {};
        // Whether the check box or choice can be changed in that row; none: in every row.
        std::function<bool(int row)> changeable = {};
        // The column shows a secret in clear: a copy of a cell goes on the clipboard as one.
        bool secret = false;
    };

    explicit RowListModel(QObject* parent = nullptr);

    // New columns and a new number of rows: a reset.
    void setColumns(QList<Column> columns, int rowCount);
    void setHeader(int column, const QString& header);
    // The row's cells changed (by something else than a cell of its own).
    void rowChanged(int row);
    // Every cell and header may have changed, the number of rows did not.
    void allChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool holds(const QModelIndex& index) const;
    bool changeable(const Column& column, int row) const;

    QList<Column> columns_;
    int rows_ = 0;
};

// Makes `view` a list of whole rows over a new RowListModel, which it returns (the view owns it):
// one row chosen at a time, nothing edited in place, one line a row, each column as wide as its
// texts and the last one taking what is left; Tab goes on to the window's next control.
RowListModel* showRows(QTableView* view);

// Edits a cell of RowListModel's choices with a drop-down list of them.
class ChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace ui
