#include "bench_login.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "login/Account.h"
#include "login/LoginCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <array>
#include <cstdio>

namespace bench {
namespace {
using core::DataCategory;

struct CategoryName {
    DataCategory category;
    const char* name;
};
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

bool createAccountIfMissing(const QString& userName, const QString& password)
{
    core::InstallLoginDatabaseIfMissing();
    core::OpenLoginDatabase();
    if (login::checkUserName(core::LoginConnection(), userName) == login::NameRefusal::Taken)
        return false;
    login::storeAccount(core::LoginConnection(), accountEntry(userName, password));
    return true;
}

std::optional<Arguments> readArguments(const char* program, const QString& moreUsage, int more)
{
    // Every program that takes these arguments reads or writes a category's table.
    core::installCategoryTables();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5 + more) {
        fail(program, QStringLiteral("usage: %1 DATA_ROOT USER PASSWORD CATEGORY%2\nCATEGORY is one of %3")
                          .arg(QLatin1String(program), moreUsage, categoryNames()));
        return std::nullopt;
    }
    const auto category = categoryNamed(args[4]);
    if (!category) {
        fail(program, QStringLiteral("unknown category \"%1\"; one of %2").arg(args[4], categoryNames()));
        return std::nullopt;
    }
    qputenv("KTN_DATA_ROOT", QFile::encodeName(QDir(args[1]).absolutePath()));
    return Arguments{args[2], args[3], *category, args.mid(5)};
}

int fail(const char* program, const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(message));
    return 1;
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
    if (check.outcome == login::LoginCheck::Refused)
        return LoginResult::WrongPassword;
    if (check.outcome == login::LoginCheck::DatabaseFailed)
        throw db::Error(check.failure);
    core::Session::current().logIn(check.storedName, check.passwordHash, std::move(check.key));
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

} // namespace bench
