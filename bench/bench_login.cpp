/*
 * Gets a benchmark from its command line to an open user database and gives it the measuring tools
 * for what follows. The argument readers put the data root into KTN_DATA_ROOT, so they have to run
 * before anything here asks for a database path; the login then fills the process-wide session and
 * opens the user connection that the record counts and the raw scan read. For a comparison with
 * unencrypted pages, a plain copy of both databases is made from that logged-in state, and the
 * timing loop switches between the two roots, logging in afresh for each run. Expected login
 * failures come back as results, while database failures are thrown.
 */
#include "bench_login.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/PlainPages.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "login/Account.h"
#include "login/LoginCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdio>

namespace bench {
namespace {
using core::DataCategory;

struct CategoryName {
    DataCategory category;
    const char* name;
};
// The size is written out, so a new category needs the count raised with it. Too many entries do
// not compile, but too few would leave entries with a null name at the end.
constexpr std::array<CategoryName, 10> kCategoryNames{{
    {DataCategory::IdentitasPribadi, "IdentitasPribadi"},
    {DataCategory::BukuAlamat, "BukuAlamat"},
    {DataCategory::UlangTahun, "UlangTahun"},
    {DataCategory::Agenda, "Agenda"},
    {DataCategory::RegistrasiSoftware, "RegistrasiSoftware"},
    {DataCategory::JejaringSosial, "JejaringSosial"},
    {DataCategory::ElectronicMail, "ElectronicMail"},
    {DataCategory::ForumInternet, "ForumInternet"},
    {DataCategory::FTP, "FTP"},
    {DataCategory::Blogging, "Blogging"},
}};

// Case does not matter, so "ftp" and "FTP" give the same category. An unknown name gives nullopt,
// which readArguments turns into a message listing the valid names.
std::optional<DataCategory> categoryNamed(const QString& name)
{
    for (const CategoryName& c : kCategoryNames)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.category;
    return std::nullopt;
}

QString categoryNames()
{
    QStringList names;
    for (const CategoryName& c : kCategoryNames)
        names << QLatin1String(c.name);
    return names.join(QStringLiteral(", "));
}
// A plausible account, as a person fills the account window.
login::AccountEntry accountEntry(const QString& userName, const QString& password)
{
    login::AccountEntry entry;
    entry.userName = userName;
    entry.password = entry.confirmation = password;
    entry.realName = QStringLiteral("Budi Santoso");
    entry.birthPlace = QStringLiteral("Bandung");
    entry.birthDay = QStringLiteral("7");
    entry.birthMonth = QStringLiteral("Maret");
    entry.birthYear = QStringLiteral("1985");
    entry.gender = QStringLiteral("Laki-laki");
    entry.religion = QStringLiteral("Islam");
    entry.hobby = QStringLiteral("Membaca");
    entry.address = QStringLiteral("Jl. Diponegoro No. 12, Bandung");
    entry.phone = QStringLiteral("081234567890");
    entry.email = QStringLiteral("budi.santoso@contoh.id");
    entry.webScheme = QStringLiteral("http://");
    entry.webAddress = QStringLiteral("www.contoh.id");
    entry.activityStatus = QStringLiteral("Karyawan");
    entry.relationshipStatus = QStringLiteral("Menikah");
    entry.secretQuestion = QStringLiteral("Apa nama hewan peliharaan pertama Anda?");
    entry.secretAnswer = QStringLiteral("Kucing");
    return entry;
}
} // namespace

// True only when this call stored the account; a taken name leaves the existing account and its
// password as they are, so the login that follows can still be refused. The data root must be set
// beforehand.
bool createAccountIfMissing(const QString& userName, const QString& password)
{
    core::InstallLoginDatabaseIfMissing();
    core::OpenLoginDatabase();
    if (login::checkUserName(core::LoginConnection(), userName) == login::NameRefusal::Taken)
        return false;
    login::storeAccount(core::LoginConnection(), accountEntry(userName, password));
    return true;
}

std::optional<Arguments> readArguments(const char* program, const QString& moreUsage, int more, bool takesPlain)
{
    // Every program that takes these arguments reads or writes a category's table.
    core::installCategoryTables();
    QStringList args = QCoreApplication::arguments();
    // The switch is taken out before the arguments are counted, so it may stand anywhere on the
    // line. For a program that does not take it, it counts as an ordinary argument.
    const bool plain = takesPlain && args.removeAll(QStringLiteral("--plain")) > 0;
    // The count includes the program's own name: bench_fill passes more = 1 and needs 6 entries,
    // the last of which, N, comes back through mid(5).
    if (args.size() != 5 + more) {
        fail(program, QStringLiteral("usage: %1 DATA_ROOT USER PASSWORD CATEGORY%2%3\nCATEGORY is one of %4")
                          .arg(QLatin1String(program), moreUsage, takesPlain ? QStringLiteral(" [--plain]") : QString(),
                               categoryNames()));
        return std::nullopt;
    }
    const auto category = categoryNamed(args[4]);
    if (!category) {
        fail(program, QStringLiteral("unknown category \"%1\"; one of %2").arg(args[4], categoryNames()));
        return std::nullopt;
    }
    // Set only once every argument has been accepted, and made absolute so that a later change of
    // working directory cannot move the root.
    qputenv("KTN_DATA_ROOT", QFile::encodeName(QDir(args[1]).absolutePath()));
    return Arguments{args[2], args[3], *category, args.mid(5), plain};
}

std::optional<Arguments> readAccountArguments(const char* program)
{
    core::installCategoryTables();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        fail(program, QStringLiteral("usage: %1 DATA_ROOT USER PASSWORD").arg(QLatin1String(program)));
        return std::nullopt;
    }
    qputenv("KTN_DATA_ROOT", QFile::encodeName(QDir(args[1]).absolutePath()));
    // The category is only a value-initialised filler here; callers must not read it as a choice.
    return Arguments{args[2], args[3], {}, {}, false};
}

// Needs a logged-in user connection and the category tables installed, since the sum runs over the
// installed schemas. Table names cannot be bound as parameters, so they are quoted into the
// statement.
qint64 categoryRecords()
{
    qint64 rows = 0;
    for (const db::TableSchema& table : db::installedCategoryTables()) {
        db::Statement count = core::UserConnection().prepare(
            QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdentifier(table.name)));
        if (count.step())
            rows += count.int64(0);
    }
    return rows;
}

// Returns 1 so that a main can report and leave in one statement.
int fail(const char* program, const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(message));
    return 1;
}

// The field is matched as a prefix and must carry its colon. For "VmRSS:", a line "VmRSS:   20480
// kB" is cut to "20480 kB" and gives 20480; a missing field or an unreadable file gives -1.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// On Linux, writing 5 here sets the peak resident size (VmHWM) back to the current one, so a later
// reading covers only the work done since.
bool resetPeakMemory()
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    return reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
}

LoginResult logIn(const QString& userName, const QString& password)
{
    core::installCategoryTables();
    // Opening the login database never creates it: a wrong data root is a clear failure.
    if (!QFileInfo::exists(db::loginDatabasePath()))
        return LoginResult::NoLoginDatabase;
    core::OpenLoginDatabase();
    const QList<login::AccountCandidate> found = login::findAccounts(core::LoginConnection(), userName);
    if (found.isEmpty())
        return LoginResult::NoAccount;
    // The program's own check: verification, then the record key from the user database.
    login::LoginCheck check = login::checkLogin(found, password);
    // A refused password is an answer the caller words with loginFailure; a user database that
    // fails is an exception.
    if (check.outcome == login::LoginCheck::Refused)
        return LoginResult::WrongPassword;
    if (check.outcome == login::LoginCheck::DatabaseFailed)
        throw db::Error(check.failure);
    // The session comes first because the reopening takes no arguments and needs the user and key
    // from it. The key is moved out, so check no longer holds it afterwards.
    core::Session::instance().logIn(check.storedName, check.passwordHash, std::move(check.key));
    core::ReopenUserConnection();
    return LoginResult::LoggedIn;
}

QString loginFailure(LoginResult result, const QString& userName)
{
    switch (result) {
    case LoginResult::NoLoginDatabase:
        return QStringLiteral("there is no login database at %1").arg(db::loginDatabasePath());
    case LoginResult::NoAccount: return QStringLiteral("there is no account \"%1\"").arg(userName);
    case LoginResult::WrongPassword: return QStringLiteral("the password of \"%1\" is wrong").arg(userName);
    case LoginResult::LoggedIn: break;
    }
    return {};
}

// Adds up the length of every column of every row, so the scan has to fetch each value and not
// merely step over the rows. An empty table gives 0.
qint64 rawScan(DataCategory category)
{
    db::Statement scan = core::UserConnection().prepare(
        QStringLiteral("Select * From %1;").arg(QLatin1String(core::descriptor(category).table)));
    qint64 characters = 0;
    while (scan.step())
        for (int column = 0; column < scan.columnCount(); ++column) {
            qsizetype length = 0;
            scan.rawText(column, &length);
            characters += length;
        }
    return characters;
}

// Needs a logged-in session with its user connection open. The folder's name is built from
// sealedRoot_, which must therefore be declared before folder_ in the class; a root "/x/data"
// gives a sibling such as "/x/data-plain-" with six random characters.
PlainTwin::PlainTwin()
    : sealedRoot_(qEnvironmentVariable("KTN_DATA_ROOT")), folder_(sealedRoot_ + QStringLiteral("-plain-XXXXXX"))
{
    if (!folder_.isValid())
        throw db::Error(QStringLiteral("The folder of the plain copy cannot be made: %1").arg(folder_.errorString()));
    const core::Session& session = core::Session::instance();
    const QString sealedLogin = db::loginDatabasePath();
    // The path functions follow the current root, so it is switched just long enough to ask for
    // the copy's paths, and back before the sealed files are read.
    use(true);
    const QString login = db::loginDatabasePath();
    const QString user = db::userDatabasePath(session.userName());
    use(false);
    for (const QString& file : {login, user})
        if (!QDir().mkpath(QFileInfo(file).path()))
            throw db::Error(QStringLiteral("The folder of %1 cannot be made.").arg(file));
    if (!QFile::copy(sealedLogin, login))
        throw db::Error(QStringLiteral("The login database cannot be copied to %1.").arg(login));
    // The user database is taken through its open connection rather than copied as a file, and
    // only the copy is unsealed.
    core::UserConnection().snapshotTo(user);
    db::testing::unseal(user, session.recordKey());
}

// The root and the page setting must change together, or files of one kind would be opened as the
// other. Connections already open are not touched, so close them before switching.
void PlainTwin::use(bool plain) const
{
    qputenv("KTN_DATA_ROOT", QFile::encodeName(plain ? folder_.path() : sealedRoot_));
    db::testing::setPagesLeftPlain(plain);
}

namespace {
// One median per position in the runs' figures. The first run sets how many there are, and a
// shorter later run makes at() throw. With an even number of runs the upper middle is taken: 10,
// 20, 30, 40 gives 30.
std::vector<qint64> medians(std::vector<std::vector<qint64>> runs)
{
    std::vector<qint64> result;
    for (std::size_t figure = 0; !runs.empty() && figure < runs.front().size(); ++figure) {
        std::vector<qint64> values;
        for (const std::vector<qint64>& run : runs)
            values.push_back(run.at(figure));
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        result.push_back(values[values.size() / 2]);
    }
    return result;
}
} // namespace

// Without a twin only the sealed root is timed and the plain medians stay empty. The name, hash
// and key are copied out first because every run logs the session in again.
Medians timeBothWays(const PlainTwin* twin, int rounds, const std::function<std::vector<qint64>()>& work)
{
    core::Session& session = core::Session::instance();
    const QString userName = session.userName();
    const QString passwordHash = session.passwordHash();
    const crypto::RecordKey key = session.recordKey().copy();
    std::vector<std::vector<qint64>> sealed;
    std::vector<std::vector<qint64>> plain;
    const auto run = [&](bool onPlain) {
        if (twin)
            twin->use(onPlain);
        // Each login takes over the key it is given, so it gets a copy and the one held here lasts
        // for the next run.
        session.logIn(userName, passwordHash, key.copy());
        std::vector<qint64> figures = work();
        // Closed after the figures are taken, so that the next run does not carry on with a
        // connection to the other root.
        core::UserConnection().close();
        (onPlain ? plain : sealed).push_back(std::move(figures));
    };
    for (int round = 0; round < rounds; ++round) {
        // The order alternates so that neither side always gains from going second: three rounds
        // run sealed, plain, then plain, sealed, then sealed, plain.
        const bool plainFirst = twin && round % 2 == 1;
        run(plainFirst);
        if (twin)
            run(!plainFirst);
    }
    // An odd round ends on the sealed root and an even one on the plain, so the root is set back
    // explicitly. The session is renewed too, but this function does not reopen the user
    // connection.
    if (twin)
        twin->use(false);
    session.logIn(userName, passwordHash, key.copy());
    Medians result{medians(sealed), std::nullopt};
    if (twin)
        result.plain = medians(plain);
    return result;
}

QByteArray figureText(const std::optional<qint64>& figure)
{
    // A dash marks a figure that was not measured, which keeps it apart from a measured 0.
    return figure ? QByteArray::number(*figure) : QByteArray("-");
}

void printBothWays(const BothWays& f)
{
    // The temporary byte arrays live until printf returns; pointers kept from them in earlier
    // statements would dangle.
    std::printf("sealed: open_ms=%s plain_open_ms=%s manage_ms=%s plain_manage_ms=%s sort_ms=%s plain_sort_ms=%s\n",
                figureText(f.open).constData(), figureText(f.plainOpen).constData(), figureText(f.manage).constData(),
                figureText(f.plainManage).constData(), figureText(f.sort).constData(),
                figureText(f.plainSort).constData());
}

} // namespace bench
