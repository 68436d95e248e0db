// bench_import [ROWS]
//
// The import of a large browser export through the import window, offscreen, as a person does
// it, in a folder of its own that it removes at the end: a CSV file of ROWS logins (100,000 and
// then 1,000,000 unless given) is written, a fresh account is made and logged in, and the file is
// opened in the window (read, planned against the stored records and shown in its preview) and
// imported into the social-network category (written, then checked against the records again,
// and the closing box answered). For scale, the same file is first parsed once by libcsv alone,
// counting its fields (the least any reader of it can take), and after the import the table is
// emptied and the same rows (their passwords encrypted by the same function) are inserted through
// one prepared statement in one transaction. The same account serves every run, so that a second
// login's key derivation does not stand in the memory figure beside the plan; the window is
// closed and the table emptied after each. One line per run gives the figures:
// "import: rows=N raw_parse_ms=C preview_ms=V write_ms=W raw_insert_ms=R peak_mb=M",
// the peak being the process's so far (the runs go from small to large).

#include "bench_login.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "db/Database.h"
#include "db/RecordWriter.h"
#include "desktop/MessageBox.h"
#include "transfer/FormImporData.h"
#include "transfer/ImportPlan.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <csv.h>
#include <sys/resource.h>

namespace {

using core::DataCategory;
using Clock = std::chrono::steady_clock;

constexpr char kProgram[] = "bench_import";
constexpr int kDefaultRows[] = {100'000, 1'000'000};
constexpr DataCategory kTarget = DataCategory::JejaringSosial;

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The peak resident memory of this process in MiB (the kernel gives KiB).
double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A browser's export: every row a different site, a third of the user names e-mail addresses,
// some notes quoted with a comma in them, some empty.
bool writeBrowserCsv(const QString& path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk = "name,url,username,password,note\r\n";
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray user = i % 3 == 0 ? "user" + n + "@mail.example.com" : "user" + n;
        const QByteArray note = i % 4 == 0 ? QByteArray() : "\"Akun " + n + ", dibuat di rumah\"";
        chunk += "site" + n + ".example.com,https://site" + n + ".example.com/login," + user + ",Pw-" +
                 QByteArray::number(quint64(i) * 2654435761u % 1000000007u, 36) + "!x," + note + "\r\n";
        if (chunk.size() > 1 << 20) {
            if (file.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    return file.write(chunk) == chunk.size() && file.flush();
}

// One bare pass of libcsv over the file, counting its fields: the floor of any CSV reader.
qint64 rawParse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the sample file cannot be read");
    csv_parser parser{};
    csv_init(&parser, 0);
    qint64 fields = 0;
    const auto onField = [](void*, std::size_t, void* count) { ++*static_cast<qint64*>(count); };
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (qint64 n = file.read(piece.data(), piece.size()); n > 0; n = file.read(piece.data(), piece.size()))
        if (csv_parse(&parser, piece.constData(), std::size_t(n), onField, nullptr, &fields) != std::size_t(n))
            throw std::runtime_error("libcsv refused the sample file");
    csv_fini(&parser, onField, nullptr, &fields);
    csv_free(&parser);
    return fields;
}

void makeAndLogIn(const QString& userName, const QString& password)
{
    core::installCategoryTables();
    bench::createAccountIfMissing(userName, password);
    if (const auto result = bench::logIn(userName, password); result != bench::LoginResult::LoggedIn)
        throw std::runtime_error(bench::loginFailure(result, userName).toStdString());
}

void empty(const QString& table)
{
    db::Database::Transaction transaction(core::UserConnection());
    core::UserConnection().exec(QStringLiteral("DELETE FROM %1;").arg(table));
    transaction.commit();
}

// The main window under the import window: it stands on the target category and lists nothing
// (its list is the main window's memory, not the import's).
class QuietMain : public QWidget, public core::MainWindowPort {
public:
    QWidget* portWindow() override { return this; }
    std::optional<DataCategory> currentCategory() const override { return kTarget; }
    QString categoryCaption(DataCategory category) const override
    {
        return core::descriptor(category).caption.in(core::UiLanguage());
    }
    QString typedUserName() const override { return {}; }
    void loadCategory(DataCategory) override {}
    void showStatusNote(const QString&) override {}
    void listOneColumn(const db::Query&, const db::RecordsetModel::Column&, int) override {}
    void refreshList() override {}
};

// Runs the window's events until `busy` says the step is over.
template <class Busy> void waitWhile(const Busy& busy)
{
    while (busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The rows the plan would write, each through one prepared INSERT, in one transaction: what the
// store cannot beat.
void rawInsert(const transfer::ImportPlan& plan)
{
    const core::CategoryDescriptor& d = core::descriptor(kTarget);
    QStringList columns, places;
    for (const core::TableColumn& c : d.columns) {
        columns << QLatin1String(c.column);
        places << QStringLiteral("?%1").arg(places.size() + 1);
    }
    const QString table = QLatin1String(d.table);
    const db::Database& connection = core::UserConnection();
    db::Database::Transaction transaction(connection);
    db::Statement insert = connection.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);").arg(table, columns.join(u','), places.join(u',')));
    // The plan the window keeps after its import: what it wrote is "already there" now.
    for (int index = 0; index < plan.rowCount(); ++index) {
        if (plan.row(index).status == transfer::RowStatus::Refused)
            continue;
        const QStringList values = plan.values(index);
        for (int c = 0; c < columns.size(); ++c) {
            const bool secret = d.columns[std::size_t(c)].kind == core::ColumnKind::Secret;
            const QString& value = values[c];
            insert.bind(c + 1, secret ? db::storedSecret(connection, table, columns[c], value) : value);
        }
        insert.step();
        insert.reset();
    }
    transaction.commit();
}

// One run: the file of `rows` logins written, parsed bare, imported, emptied, inserted raw and
// emptied again. Its line of figures, or why it failed.
QString run(const QString& folder, int rows)
{
    const QString csv = QDir(folder).filePath(QStringLiteral("passwords.csv"));
    if (!writeBrowserCsv(csv, rows))
        return QStringLiteral("the sample file could not be written");
    if (&transfer::detectImportFormat(csv) != &transfer::importFormat("browser-csv"))
        return QStringLiteral("the sample file is not taken as a browser export");
    const QString table = QLatin1String(core::descriptor(kTarget).table);

    auto start = Clock::now();
    if (rawParse(csv) != qint64(rows + 1) * 5)
        return QStringLiteral("libcsv counted another number of fields");
    const long long rawParseMs = msSince(start);

    QuietMain main;
    transfer::FormImporData window(main);
    window.show();
    start = Clock::now();
    if (!window.openFile(csv))
        return QStringLiteral("the window did not take the sample file");
    waitWhile([&window] { return window.reading(); });
    const long long previewMs = msSince(start);
    const transfer::ImportPlan* plan = window.plan();
    if (!plan || plan->includedCount() != rows)
        return QStringLiteral("%1 of %2 rows are to be imported").arg(plan ? plan->includedCount() : 0).arg(rows);

    start = Clock::now();
    window.cmImpor_Click();
    waitWhile([&window] { return window.writing(); });
    const long long writeMs = msSince(start);
    const auto stored = [&table] {
        db::Statement count = core::UserConnection().prepare(QStringLiteral("SELECT count(*) FROM %1;").arg(table));
        return count.step() ? count.int64(0) : -1;
    };
    if (stored() != rows)
        return QStringLiteral("not every row was written");

    empty(table);
    start = Clock::now();
    rawInsert(*plan);
    const long long rawMs = msSince(start);
    if (stored() != rows)
        return QStringLiteral("the raw insert did not store every row");
    empty(table);
    const double peak = peakMiB();

    std::printf("import: rows=%d raw_parse_ms=%lld preview_ms=%lld write_ms=%lld raw_insert_ms=%lld peak_mb=%.1f\n",
                rows, rawParseMs, previewMs, writeMs, rawMs, peak);
    std::fflush(stdout);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return bench::fail(kProgram, QStringLiteral("no temporary folder: %1").arg(folder.errorString()));
    // Everything the run writes stays in its folder: the data root and the settings.
    qputenv("KTN_DATA_ROOT", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    // The window is drawn nowhere; its closing box and the offer to delete the file are answered
    // (No: the file stays for the raw steps).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::MessageBox::setHook([](platform::MessageBox::Icon, const QString&, const QString&, const QString&) {
        return platform::MessageBox::No;
    });
    const QStringList args = QCoreApplication::arguments();
    bool isNumber = args.size() == 1;
    const int given = args.size() == 2 ? args[1].toInt(&isNumber) : 0;
    if (args.size() > 2 || !isNumber || (args.size() == 2 && given < 1))
        return bench::fail(kProgram, QStringLiteral("usage: bench_import [ROWS], ROWS a whole number above 0"));
    std::vector<int> runs(std::begin(kDefaultRows), std::end(kDefaultRows));
    if (given > 0)
        runs = {given};

    try {
        if (!QDir().mkpath(folder.filePath(QStringLiteral("data"))))
            return bench::fail(kProgram, QStringLiteral("the data folder could not be made"));
        makeAndLogIn(QStringLiteral("pengimpor"), QStringLiteral("rahasia-impor-1"));
        for (int rows : runs)
            if (const QString failure = run(folder.path(), rows); !failure.isEmpty())
                return bench::fail(kProgram, failure);
    } catch (const transfer::ImportError& e) {
        return bench::fail(kProgram, e.message().in(1));
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
