#pragma once
// What a list or grid shows, read from its model as a person reads it: the display text of
// every cell, row by row.

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

namespace testsupport {

inline QStringList shownColumn(const QAbstractItemModel& model, int column)
{
    QStringList cells;
    for (int r = 0; r < model.rowCount(); ++r)
        cells << model.index(r, column).data().toString();
    return cells;
}

inline QList<QStringList> shownRows(const QAbstractItemModel& model)
{
    QList<QStringList> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

} // namespace testsupport
