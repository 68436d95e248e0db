#include "db/Locations.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {
namespace {
struct SeedList {
    const char* table;
    QStringList entries;
};

const QList<SeedList>& seedLists()
{
    static const QList<SeedList> lists = {
        {"tbAgama", {"-", "Islam", "Kristen Protestan", "Katolik", "Hindu", "Buddha", "Khonghucu"}},
        {"tbGolonganDarah", {"-", "A", "B", "AB", "O"}},
        {"tbStatusHubungan", {"-", "Lajang", "Berpacaran", "Bertunangan", "Menikah", "Cerai"}},
        {"tbKategoriSoftware",
         {"-", "Sistem Operasi", "Perkantoran", "Multimedia", "Grafis", "Pengembangan", "Internet", "Keamanan",
          "Utilitas", "Permainan"}},
        {"tbJenisLisensi", {"-", "Freeware", "Shareware", "Trial", "Komersial", "Open Source"}},
    };
    return lists;
}

void createTables(Database& database, const QList<TableSchema>& tables)
{
    Database::Transaction tx(database);
    for (const TableSchema& t : tables)
        database.exec(createTableSql(t));
    tx.commit();
}
} // namespace

QString loginDatabasePath()
{
    return platform::Paths::dataRoot() + "/vtdln/lgn.vtd";
}

QString userFolder(const QString& userName)
{
    return platform::Paths::dataRoot() + "/pggn/" + userName;
}

QString userDatabasePath(const QString& userName)
{
    return userFolder(userName) + "/data.vtd";
}

bool isValidUserName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxTextLength || name.toUtf8().size() > 255)
        return false;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

bool installLoginDatabase(const QString& path)
{
    if (QFileInfo::exists(path))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!platform::Paths::makePrivateFolder(folder))
        throw Error(QStringLiteral("The folder %1 cannot be created.").arg(folder));
    // Built beside the final name and moved into place, so a failure never leaves half a file.
    const QString part = path + ".part";
    QFile::remove(part);
    try {
        Database database;
        database.open(part, Database::OpenMode::Create);
        Database::Transaction tx(database);
        for (const TableSchema& t : loginTables())
            database.exec(createTableSql(t));
        for (const SeedList& list : seedLists()) {
            const TableSchema* t = findTable(QString::fromLatin1(list.table));
            const QString column = t->columns.last(); // Entry_Text
            Statement insert = database.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)")
                                                    .arg(quoteIdentifier(t->name), quoteIdentifier(column)));
            for (const QString& entry : list.entries) {
                insert.bind(1, entry);
                insert.step();
                insert.reset();
            }
        }
        tx.commit();
        database.close();
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        throw Error(QStringLiteral("The login database cannot be installed at %1.").arg(path));
    }
    return true;
}

void createUserDatabase(const QString& folder, const QString& fileName)
{
    const QString path = folder + "/" + fileName;
    // Opening with "new only" is what refuses an existing file without touching it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(file.exists()
                        ? QStringLiteral("The database %1 already exists.").arg(path)
                        : QStringLiteral("The database %1 cannot be created: %2").arg(path, file.errorString()));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.close();
    try {
        Database database;
        database.open(path, Database::OpenMode::ReadWrite);
        createTables(database, userTables());
    } catch (...) {
        QFile::remove(path); // the empty file is ours; do not leave a database without tables
        throw;
    }
}

} // namespace db
