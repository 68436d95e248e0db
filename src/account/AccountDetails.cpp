#include "account/AccountDetails.h"

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/RecordWriter.h"
#include "platform/KeptPhrase.h"

#include <optional>

namespace account {
namespace {

const QString kLoginTable = QStringLiteral("tbLogin");
const QString kAnswerColumn = QStringLiteral("Secret_Answer");
const QString kQuestionColumn = QStringLiteral("Secret_Question");

// The row of `owner`: the column compares without regard to case, so the name is held to the
// stored one exactly, and the verifier to the session's.
qint64 ownRow(const db::Database& loginDatabase, const AccountOwner& owner)
{
    db::Statement rows = loginDatabase.prepare(
        QStringLiteral("SELECT rowid, Nama_Pengguna, Password FROM tbLogin WHERE Nama_Pengguna = ?1"));
    rows.bind(1, owner.storedName);
    while (rows.step())
        if (rows.text(1) == owner.storedName && rows.text(2) == owner.verifier)
            return rows.int64(0);
    throw db::Error(
        platform::KeptPhrase(platform::Phrase{"Data login akun ini tidak ditemukan; tidak ada yang disimpan.",
                                              "This account's login record cannot be found; nothing was saved."}));
}

// The columns an entry's field fills, the user name's aside (it names the folder and is not
// changed here).
template <class Each> void forEachDetail(Each&& each)
{
    for (const login::LoginColumn& c : login::loginColumns())
        if (c.field && c.field != &login::AccountEntry::userName)
            each(QLatin1String(c.column), c.field);
}

} // namespace

AccountDetails readAccountDetails(const db::Database& loginDatabase, const AccountOwner& owner,
                                  const crypto::RecordKey& key)
{
    const qint64 rowid = ownRow(loginDatabase, owner);
    QStringList columns;
    QList<QString login::AccountEntry::*> fields;
    forEachDetail([&](const QString& column, QString login::AccountEntry::*field) {
        columns << column;
        fields << field;
    });
    const db::AccountRow row = db::openAccountRow(loginDatabase, kLoginTable, rowid, columns, key);
    AccountDetails details;
    details.entry.userName = owner.storedName;
    for (qsizetype i = 0; i < fields.size(); ++i)
        details.entry.*fields[i] = row.values.value(i);
    details.unreadable = row.unreadable;
    return details;
}

bool writeAccountDetails(const db::Database& loginDatabase, const db::Database& userDatabase, const AccountOwner& owner,
                         const crypto::RecordKey& key, const login::AccountEntry& before,
                         const login::AccountEntry& after, const QString& answerHash,
                         std::optional<db::Error>* nameNotCopied)
{
    QStringList columns, values;
    forEachDetail([&](const QString& column, QString login::AccountEntry::*field) {
        // The question goes with a new answer alone: a question never stands beside another's answer.
        if (column == kQuestionColumn && answerHash.isEmpty())
            return;
        if (before.*field != after.*field) {
            columns << column;
            values << after.*field;
        }
    });
    if (!answerHash.isEmpty()) {
        if (!crypto::hasAcceptedCost(answerHash))
            throw db::Error(QStringLiteral("The answer cannot be hashed; nothing was saved."));
        columns << kAnswerColumn;
        values << answerHash;
    }
    if (columns.isEmpty())
        return false;

    // The user database's transaction stands around the login database's and commits after it,
    // so a failure anywhere before the login database's commit leaves both files as they were.
    const bool renamed = before.realName != after.realName;
    std::optional<db::Database::Transaction> nameWrite;
    if (renamed) {
        nameWrite.emplace(userDatabase);
        // The login record is the first row: the one the account's checks read.
        db::Statement update = userDatabase.prepare(
            QStringLiteral("UPDATE tbDataLogin SET Nama_Asli = ?1 WHERE rowid = (SELECT min(rowid) FROM tbDataLogin) "
                           "AND Nama_Pengguna = ?2 AND Password = ?3"));
        update.bind(1, after.realName);
        update.bind(2, owner.storedName);
        update.bind(3, owner.verifier);
        update.step();
    }
    db::Database::Transaction transaction(loginDatabase);
    db::updateAccountRow(loginDatabase, kLoginTable, ownRow(loginDatabase, owner), columns, values, key);
    transaction.commit();
    // The change stands from here on: a failure of the name's copy is told, never as a failed save.
    if (nameWrite)
        try {
            nameWrite->commit();
        } catch (const db::Error& error) {
            if (nameNotCopied)
                nameNotCopied->emplace(error);
        }
    return true;
}

} // namespace account
