#include "OldKeyScan.h"

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Rekey.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <memory>

namespace testsupport {
namespace {

// Every sealed value written out in `bytes`. A record's values lie side by side in a database's
// page, so a value may run on into the next one's letters: each length a sealed value can have
// (whole groups of four, the nonce and the tag at least) is taken.
QSet<QString> sealedValuesIn(const QByteArray& bytes)
{
    static const QRegularExpression value(QStringLiteral("enc[12]:[A-Za-z0-9+/]+=*"));
    constexpr qsizetype kShortest = 5 + 56; // base64 of a 24-byte nonce and a 16-byte tag
    QSet<QString> found;
    auto matches = value.globalMatch(QString::fromLatin1(bytes));
    while (matches.hasNext()) {
        const QString run = matches.next().captured(0);
        for (qsizetype length = kShortest; length <= run.size(); length += 4)
            found << run.left(length);
    }
    return found;
}

// Opens `file` plain (key null) or under `key`; false when it does not open so.
bool opens(db::Database& database, const QString& file, const crypto::RecordKey* key)
{
    try {
        database.open(file, db::Database::OpenMode::ReadWrite,
                      key ? std::make_shared<const crypto::RecordKey>(key->copy()) : nullptr);
        database.tableNames();
        return true;
    } catch (const std::exception&) {
        database.close();
        return false;
    }
}

QSet<QString> sealedValuesInCells(const db::Database& database)
{
    QSet<QString> found;
    for (const QString& table : database.tableNames()) {
        db::Statement rows = database.prepare(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdentifier(table)));
        while (rows.step())
            for (int c = 0; c < rows.columnCount(); ++c)
                found.unite(sealedValuesIn(rows.blob(c)));
    }
    return found;
}

} // namespace

QStringList findUnderOldKey(const QString& folder, const crypto::RecordKey& oldKey,
                            const QList<const crypto::RecordKey*>& openWith)
{
    const QStringList places = db::sealedPlaces();
    QStringList findings;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (QFileInfo(file).isSymLink())
            continue;
        QSet<QString> values;
        {
            QFile read(file);
            if (read.open(QIODevice::ReadOnly))
                values = sealedValuesIn(read.readAll());
        }
        {
            db::Database database;
            if (opens(database, file, &oldKey))
                findings << file + QStringLiteral(": pages");
        }
        QList<const crypto::RecordKey*> keys{nullptr};
        keys << openWith;
        for (const crypto::RecordKey* key : std::as_const(keys)) {
            db::Database database;
            if (opens(database, file, key)) {
                values.unite(sealedValuesInCells(database));
                break;
            }
        }
        QSet<QString> opened;
        for (const QString& value : std::as_const(values))
            for (const QString& place : places) {
                const qsizetype dot = place.indexOf(u'.');
                if (!crypto::decryptField(oldKey, place.left(dot), place.mid(dot + 1), value).isEmpty())
                    opened << file + QStringLiteral(": ") + place;
            }
        QStringList sorted(opened.begin(), opened.end());
        sorted.sort();
        findings << sorted;
    }
    return findings;
}

} // namespace testsupport
