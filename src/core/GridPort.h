#pragma once

#include "core/DataCategory.h"
#include "db/Query.h"

#include <QString>
#include <optional>

class QWidget;

namespace db {
class Database;
class Recordset;
class RecordsetModel;
} // namespace db

namespace core {

class MainWindowPort;

// What the dialogs over the manage window (sort, search, column view) use of its grid; the
// manage window implements it. They never reach into its widgets or its record set.
class GridPort {
public:
    virtual ~GridPort() = default;
    // The window itself: the owner of the dialogs opened over it.
    virtual QWidget* gridWindow() = 0;
    // The main window it is modal over; null when it has none.
    virtual MainWindowPort* mainWindow() const = 0;
    // The category whose records the grid shows; none without one.
    virtual std::optional<DataCategory> currentCategory() const = 0;
    // The category's name on its main-window button, in the current language.
    virtual QString categoryCaption(DataCategory category) const = 0;
    // The caption of a dialog over the grid about `category`: `start`, the user's name, "(#"
    // (with a blank after it for the birthdays and the web accounts), the category's caption, "))".
    virtual QString categoryDialogCaption(const QString& start, DataCategory category) const = 0;

    // The query whose rows the grid shows.
    virtual db::Query rowSource() const = 0;
    // The grid's rows replaced by those of `query` on the user's connection, the first one
    // current and shown. Throws db::Error; the grid then keeps what it showed.
    virtual void showQuery(const db::Query& query) = 0;
    // The grid's query read again, then the first row whose column `column` holds `criterion`
    // as a whole becomes current and is scrolled into view; false without a match (no row is
    // current then). Throws db::Error; the grid then keeps what it showed.
    virtual bool findAndMakeCurrent(int column, const QString& criterion) = 0;
    // The rows the grid shows, standing on its current one.
    virtual const db::Recordset& shownRows() const = 0;
    // A view that is not the table's records: the rows of `query` (none: the rows shown, read
    // again), read-only, the first one current. Throws db::Error; the grid then shows nothing.
    virtual void showView(const std::optional<db::Query>& query) = 0;
    // Edit, Delete, Sort and Search on or off together.
    virtual void setRecordCommandsEnabled(bool enabled) = 0;
    // The grid's default rows again, writable, the record commands on; shows its own failure.
    virtual void refresh() = 0;
};

// Opens `query` on `connection` and puts the result into the grid's record set, standing on the
// first record; the grid shows it. Throws db::Error; the grid then keeps what it showed.
void requery(db::RecordsetModel& grid, const db::Database& connection, const db::Query& query);

// The grid's record source again, then the first record whose column `column` holds
// `criterion` as a whole (letter case aside, secrets compared in clear). The found record
// becomes the grid's current one; without a match no record is current. Throws db::Error; the
// grid then keeps what it showed.
bool searchGrid(db::RecordsetModel& grid, int column, const QString& criterion);

} // namespace core
