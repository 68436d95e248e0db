// bench_sortsearch DATA_ROOT USER PASSWORD CATEGORY [--plain]
//
// A login, then the manage window over the category (made, bound to every record and shown),
// a sort of its grid on a plain column, a sort on its secret column (ordered by the clear
// texts), and a search for the secret of the record the grid shows last, as the sort and search
// dialogs run them; then, for scale, a raw scan of the same rows straight through SQLite. Each
// step runs on the window's thread, so each figure is also how long the window stands still.
// The last line gives the figures:
// "sortsearch: rows=N open_ms=A sort_ms=B sort_secret_ms=C search_ms=D raw_ms=R".
//
// Then the same window, sorts and search run again in rounds; with --plain they take turns with
// runs on a plain copy of the data, and two lines give each figure's median both ways:
// "sealed: ... manage_ms=A plain_manage_ms=.. sort_ms=B plain_sort_ms=.." (A and B as above) and
// "sealed, secret sort and search: sort_secret_ms=C plain_sort_secret_ms=.. search_ms=D ...".

#include "bench_login.h"

#include "core/CategoryColumnList.h"
#include "core/Connections.h"
#include "core/MainWindowPort.h"
#include "db/Schema.h"
#include "manage/FormManage.h"
#include "manage/ManageGridModel.h"
#include "search/SortSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr char kProgram[] = "bench_sortsearch";
constexpr int kPlainColumn = 1; // the second column: not the order the grid opens in
constexpr int kRounds = 5;      // runs each way of the sealed and plain comparison

// The main window as the manage window sees it: the category, nothing else.
class BenchMainWindow : public QWidget, public core::MainWindowPort {
public:
    explicit BenchMainWindow(core::DataCategory category) : category_(category) {}
    QWidget* portWindow() override { return this; }
    std::optional<core::DataCategory> currentCategory() const override { return category_; }
    QString categoryCaption(core::DataCategory category) const override
    {
        return core::descriptor(category).caption.in(0);
    }
    QString typedUserName() const override { return {}; }
    void loadCategory(core::DataCategory) override {}
    void showStatusNote(const QString&) override {}
    void listOneColumn(const db::Query&, const db::RecordsetModel::Column&, int) override {}
    void refreshList() override {}

private:
    core::DataCategory category_;
};

// The position of the category's first secret column; -1 when it keeps none.
int secretPosition(core::DataCategory category)
{
    const QString table = core::columnListTable(category);
    const auto columns = core::categoryColumnList(category);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (db::isSecretColumn(table, QLatin1String(columns[i].column)))
            return int(i);
    return -1;
}

struct Figures {
    int rows = 0;
    qint64 opened = 0;
    qint64 sorted = 0;
    qint64 sortedSecret = 0;
    qint64 searched = 0;
};

// The manage window over the category, its two sorts and the search for the last record's
// secret, each timed; the window is closed again. Throws when the search misses.
Figures manageSortAndSearch(BenchMainWindow& main, core::DataCategory category, int secret)
{
    Figures f;
    QElapsedTimer clock;

    clock.start();
    auto window = std::make_unique<manage::FormManage>(&main);
    window->show();
    QApplication::processEvents();
    f.opened = clock.elapsed();
    manage::ManageGridModel& grid = *window->gridModel();

    const auto sortBy = [&](int position) {
        clock.restart();
        search::sortGrid(grid, core::UserConnection(), category, position, search::Ascending);
        QApplication::processEvents();
        return clock.elapsed();
    };
    f.sorted = sortBy(kPlainColumn);
    f.sortedSecret = sortBy(secret);

    const db::Recordset& records = window->AdodcMain();
    f.rows = records.recordCount();
    const QString last = f.rows > 0 ? records.valueAt(f.rows - 1, secret) : QString();
    clock.restart();
    const bool found = search::searchGrid(grid, secret, last);
    window->DataGrid1()->scrollTo(grid.index(grid.currentRow(), 0));
    QApplication::processEvents();
    f.searched = clock.elapsed();
    if (f.rows > 0 && !found)
        throw std::runtime_error("the search did not find the last record");
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto args = bench::readArguments(kProgram, {}, 0, true);
    if (!args)
        return 2;
    const core::DataCategory category = args->category;
    const int secret = secretPosition(category);
    if (secret < 0)
        return bench::fail(kProgram, QStringLiteral("this category keeps no secret column to sort by"));
    try {
        const bench::LoginResult login = bench::logIn(args->userName, args->password);
        if (login != bench::LoginResult::LoggedIn)
            return bench::fail(kProgram, bench::loginFailure(login, args->userName));
        BenchMainWindow main(category);
        const Figures f = manageSortAndSearch(main, category, secret);

        QElapsedTimer clock;
        clock.start();
        const qint64 characters = bench::rawScan(category);
        const qint64 raw = clock.elapsed();
        std::printf("sortsearch: rows=%d open_ms=%lld sort_ms=%lld sort_secret_ms=%lld search_ms=%lld raw_ms=%lld\n",
                    f.rows, f.opened, f.sorted, f.sortedSecret, f.searched, raw);
        std::fflush(stdout);
        if (characters < 0)
            return 1;

        std::optional<bench::PlainTwin> twin;
        if (args->plain)
            twin.emplace();
        const bench::Medians m = bench::timeBothWays(twin ? &*twin : nullptr, kRounds, [&] {
            const Figures run = manageSortAndSearch(main, category, secret);
            return std::vector<qint64>{run.opened, run.sorted, run.sortedSecret, run.searched};
        });
        const auto plain = [&m](std::size_t figure) {
            return m.plain ? std::optional(m.plain->at(figure)) : std::nullopt;
        };
        bench::BothWays figures;
        figures.manage = m.sealed.at(0);
        figures.plainManage = plain(0);
        figures.sort = m.sealed.at(1);
        figures.plainSort = plain(1);
        bench::printBothWays(figures);
        std::printf("sealed, secret sort and search: sort_secret_ms=%lld plain_sort_secret_ms=%s search_ms=%lld "
                    "plain_search_ms=%s\n",
                    m.sealed.at(2), bench::figureText(plain(2)).constData(), m.sealed.at(3),
                    bench::figureText(plain(3)).constData());
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
