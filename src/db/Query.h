#pragma once

#include <QString>
#include <QStringList>

namespace db {

// What a recordset reads, as a value rather than SQL text: one table, the columns it shows, a
// condition with its bound parameters, and an order. The table is named, never recovered from
// text, so a column that is itself a query (a count from another table) cannot make the
// recordset read or write the wrong table.
//
// Columns and the condition are SQL written by the program (a column may be an expression with
// an alias); every value a person typed goes into `parameters`, bound to ?1, ?2, ... in order.
struct Query {
    QString table;
    QStringList columns; // empty: every column of the table
    QString condition;   // empty: every row
    QStringList parameters;
    QString orderColumn; // empty: the order the rows are stored in
    bool ascending = true;

    // Every column and every row of `table`, in stored order.
    static Query all(const QString& table) { return Query{table, {}, {}, {}, {}, true}; }
    Query selecting(QStringList shown) const;
    Query where(const QString& sqlCondition, QStringList values = {}) const;
    Query orderedBy(const QString& column, bool ascendingOrder = true) const;

    bool isOrdered() const { return !orderColumn.isEmpty(); }
    // The query as SQL a person reads ("Select * From tbFTP Order by Port desc;"); what a window
    // shows of it and what a test compares. The recordset builds its own statement.
    QString text() const;

    friend bool operator==(const Query&, const Query&) = default;
};

} // namespace db
