#pragma once

#include "db/Recordset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <functional>

class QItemSelectionModel;

namespace db {

// The one model behind every list and grid: a table view over a Recordset that the window
// owns. Each column has a display function, so a joined column (the identity listing's place
// and date of birth) or a masked secret is a column, not a loop. Cells are computed when a
// view asks for them, and views ask only for the rows they show, so a long list opens as fast
// as its recordset and a secret is decrypted only when its cell is shown; a masked column
// never decrypts.
//
// The model's current row is the recordset's position. Changes made through the model keep
// the views in step (one row inserted, removed or changed); a new query is a reset.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int RowidRole = Qt::UserRole + 1; // the record's identity
    static constexpr int SortRole = Qt::UserRole + 2;  // the text the column sorts by
    // True where the cell shows a secret field in clear (a masked column shows none): a copy of
    // it goes through the clipboard guard as a secret.
    static constexpr int SecretRole = Qt::UserRole + 3;

    // A column's sortField that orders it by the text it shows (a joined column).
    static constexpr int kSortByShownText = -2;

    struct Column {
        QString header;
        std::function<QString(const Recordset&, int row)> display;
        int sortField = -1; // the recordset field that orders this column; -1: not sortable
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    // The field as stored (a secret decrypted).
    static Column field(int field, const QString& header = {});
    // A secret shown as a fixed mask, whatever its length; never decrypted.
    static Column masked(int field, const QString& header = {});
    static const QString kMask;

    explicit RecordsetModel(Recordset& recordset, QObject* parent = nullptr);

    Recordset& recordset() { return rs_; }
    const Recordset& recordset() const { return rs_; }

    // The columns to show; none given: one column per field, headed by the field name (what a
    // grid bound to a recordset shows).
    void setColumns(QList<Column> columns);
    void setHeader(int column, const QString& header);
    // No columns and no rows, whatever the recordset holds, until columns are set again: a list
    // that shows nothing until something is loaded into it.
    void showNothing();

    // What the views show, read again from the recordset; the recordset calls it after it was
    // opened, refreshed or sorted as a whole.
    void reload();
    // Refresh through the model: the query again, standing on the first record.
    void refresh();

    int currentRow() const; // -1 when no record is current
    void setCurrentRow(int row);
    qint64 currentRowid() const; // 0 when none
    // Stands on the record with that identity (after a reload); false when it is gone.
    bool setCurrentRowid(qint64 rowid);
    // Keeps a view's current row and the recordset's position equal, both ways.
    void followSelection(QItemSelectionModel* selection);

    void addNew(const QStringList& values, int firstField = 0);
    void deleteCurrent();
    void replaceCurrent(const QStringList& values);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts the recordset by the column's field with the program's comparator (stable); the
    // current record stays current.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void currentRowChanged(int row);

private:
    void announceCurrent();
    QList<Column> effectiveColumns() const;

    Recordset& rs_;
    QList<Column> columns_;
    bool ownColumns_ = false;
    bool nothing_ = false;
    int count_ = 0; // the rows the views know of; changes only between begin and end calls
    int announced_ = -2;
    QPointer<QItemSelectionModel> selection_;
    bool syncing_ = false;
};

} // namespace db
