#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

class Database;

// A table as the program creates it: its name and its columns in creation order. Every
// reader and writer addresses columns by that position, so the order is part of the format.
struct TableSchema {
    QString name;
    QStringList columns;
    bool autoKeyFirst = false; // the first column is a key the database fills (tbAgama.Entry_Key)
};

// The twelve tables of a user database (105 columns).
const QList<TableSchema>& userTables();
// tbLogin and the six pick-lists of the login database.
const QList<TableSchema>& loginTables();
// Finds a table of either database by name, without regard to case.
const TableSchema* findTable(const QString& name);

// The columns that hold record secrets, stored encrypted: the Password of the five web
// tables, tbElectronicMail.Jawaban_Pertanyaan and tbRegistrasiSoftware.Serial_Key.
bool isSecretColumn(const QString& table, const QString& column);

// Every clear text value fits in 254 characters.
constexpr int kMaxTextLength = 254;

// Fails with an Error, before anything is read, when the open database lacks one of the
// tables or when a table's columns differ from the layout in names or order: every reader
// goes by position, so a misshapen file must never be read, and a secret must never be
// written into a column that is not the one it belongs in. Tables the layout does not name
// are left alone.
void requireSchema(const Database& database, const QList<TableSchema>& tables);

QString createTableSql(const TableSchema& table);
QString quoteIdentifier(const QString& name);

} // namespace db
