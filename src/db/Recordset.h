#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVarLengthArray>
#include <vector>

namespace db {

// A client-side snapshot of one single-table query, with the operations the windows need:
// move, read fields by position, find, sort, add, delete and replace the current row.
//
// - Every row remembers its rowid; deletes and replaces go by rowid, never by values, so
//   equal rows are harmless.
// - A query's trailing "order by <column> [asc|desc]" is applied here with the program's
//   comparator (stable), so ties keep stored order and every list sorts alike.
// - Secret columns are decrypted when read and encrypted when written with the database's
//   record key; no caller sees ciphertext. Without a key they read as "".
// - Clear text longer than 254 characters is refused with an Error before anything is written.
class Recordset {
public:
    explicit Recordset(Database& database) : db_(&database) {}

    // `parameters` are bound to the query's ?1, ?2, ... in order; typed text never becomes SQL.
    void open(const QString& sql, const QStringList& parameters = {});
    void close();
    bool isOpen() const { return open_; }
    void refresh();

    // Off when a caller wants the stored form of the secrets (benchmarks, the file checks).
    void setDecryptSecrets(bool on) { decrypt_ = on; }

    QString table() const { return table_; }
    int recordCount() const { return int(rows_.size()); }
    bool eof() const { return pos_ >= int(rows_.size()) || rows_.empty(); }
    bool bof() const { return pos_ < 0 || rows_.empty(); }
    int position() const { return pos_; }
    void move(int position);
    void moveFirst() { move(0); }
    void moveLast() { move(int(rows_.size()) - 1); }
    void moveNext() { move(pos_ + 1); }
    void movePrevious() { move(pos_ - 1); }

    int fieldCount() const { return int(columns_.size()); }
    QStringList fieldNames() const { return columns_; }
    int fieldIndex(const QString& name) const; // -1 when absent; case ignored
    QString field(int index) const;            // of the current row; "" past the ends
    QString field(const QString& name) const;
    QStringList values() const; // the current row
    QStringList rowAt(int index) const { return rows_.at(std::size_t(index)).list(); }
    qint64 rowidAt(int index) const { return rows_.at(std::size_t(index)).rowid; }

    // Moves to the first row from `from` on whose column equals `value` (case ignored);
    // false, and at EOF, when there is none.
    bool find(int column, const QString& value, int from = 0);
    void sort(int column, bool ascending);

    // Appends a row: values by position from `firstField`; unset fields stay NULL (a key the
    // database fills, such as tbAgama.Entry_Key, gets its value). Moves to the new row.
    void addNew(const QStringList& values, int firstField = 0);
    void deleteCurrent();
    // Replaces the current row by a delete plus an insert in one transaction; columns the
    // query does not show keep their stored values. On failure the old row stays.
    // Delete and replace first check that the stored row is still the one this snapshot
    // read; a row changed or deleted meanwhile fails with error 3021 and is left alone.
    void replaceCurrent(const QStringList& values);

private:
    // One row, kept compact: its fields one after another in one text, and where each ends.
    // A long list then costs one allocation a row rather than one a field.
    struct Row {
        qint64 rowid = 0;
        quint64 digest = 0; // of the stored bytes when read
        QString data;
        QVarLengthArray<quint32, 24> ends;

        QStringView at(int field) const
        {
            const quint32 begin = field ? ends[field - 1] : 0;
            return QStringView(data).mid(begin, ends[field] - begin);
        }
        QStringList list() const;
    };
    Row readRow(const Statement& st, const QList<int>& sourceColumns) const;
    QString secretValue(const char* stored, qsizetype length, int field) const;
    Row fetchRow(qint64 rowid);
    static QVarLengthArray<QByteArrayView, 24> rawFields(const Statement& st, const QList<int>& sourceColumns);
    static quint64 digestOf(const QVarLengthArray<QByteArrayView, 24>& raw);
    QList<int> sourceColumnsOf(const Statement& st) const;
    Statement readStoredRow(qint64 rowid);
    void requireUnchanged(const Statement& stored, bool found) const;
    bool moveToRowid(qint64 rowid);
    QString storedForm(int field, const QString& clear) const;
    QString storedForm(const QString& column, const QString& clear) const;
    void requireCurrent() const;
    void requireTable() const;
    static void checkLength(const QStringList& values);

    Database* db_;
    QString sql_; // as given
    QStringList parameters_;
    QString selectSql_; // as run: rowid first, no order clause
    QString table_;
    QStringList columns_;
    std::vector<bool> secret_;
    std::vector<QByteArray> place_; // "table.column" of each secret column
    std::vector<Row> rows_;
    mutable QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    int pos_ = 0;
    bool open_ = false;
    bool decrypt_ = true;
};

} // namespace db
