/*
 * Changes an account's password in three stages: the request is checked, the new verifier and
 * record key are made, and db::rekeyAccount carries the change out on the user and login
 * databases. Whatever is refused before that call throws with nothing written. The outcome is then
 * turned into a result that hands the new key to the caller and words any files left to finish.
 */
#include "login/PasswordChange.h"

#include "db/Error.h"
#include "db/Locations.h"
#include "db/Rekey.h"

namespace login {

PasswordChangeResult changeLoginPassword(const PasswordChangeRequest& request,
                                         const std::function<bool(qint64 done, qint64 total)>& progress)
{
    // The old key must be shown to belong to the old verifier before it is used, since it has to
    // open what is sealed again under the new one.
    if (!request.oldKey || !request.oldKey->isValid() || !crypto::verifierTakes(request.oldVerifier, *request.oldKey))
        throw db::Error(QStringLiteral("The current password's key is not at hand; nothing was changed."),
                        db::Error::kGenericFailure, db::Error::Kind::Locked);
    if (!db::isValidUserName(request.storedName))
        throw db::Error(QStringLiteral("The user name cannot name a user folder."));
    if (request.newPassword.isEmpty())
        throw db::Error(QStringLiteral("The new password is empty; nothing was changed."));
    // Asked once before the slow key derivation, so an early cancel costs nothing; the empty
    // result says `changed` is false.
    if (progress && !progress(0, 0))
        return {};
    // A fresh salt at the program's own cost: the new key owes nothing to the old one. Or the salt
    // and cost of another computer's verifier for this password, stored as it is: both computers
    // then hold the same key.
    crypto::RecordKey made;
    // Verifier and key must stay a pair: either both are made together from a fresh salt, or the
    // key is derived from the verifier that is then stored unchanged.
    QString verifier;
    if (request.sameKeyAs.isEmpty()) {
        verifier = crypto::makeKeyVerifier(request.newPassword, &made);
    } else {
        made = crypto::keyFromVerifier(request.sameKeyAs, request.newPassword);
        if (!made.isValid())
            throw db::Error(QStringLiteral("The other computer's login record does not take the new password; "
                                           "nothing was changed."));
        verifier = request.sameKeyAs;
    }
    if (verifier.isEmpty() || !made.isValid())
        throw db::Error(QStringLiteral("The key of the new password cannot be made; nothing was changed."));
    // Shared because the result passes the key on; `made` is moved from and must not be used
    // below.
    auto newKey = std::make_shared<const crypto::RecordKey>(std::move(made));

    db::AccountRekey rekey;
    rekey.storedName = request.storedName;
    rekey.userDatabase = db::userDatabasePath(request.storedName);
    rekey.loginDatabase = db::loginDatabasePath();
    rekey.oldVerifier = request.oldVerifier;
    rekey.newVerifier = verifier;
    // Both keys are lent as bare pointers: `request` and `newKey` keep them alive through
    // rekeyAccount, so `newKey` may be moved into the result only after that call.
    rekey.from = request.oldKey.get();
    rekey.to = newKey.get();
    rekey.noReturn = request.noReturn;
    const db::RekeyOutcome outcome = db::rekeyAccount(rekey, progress);

    PasswordChangeResult result;
    if (!outcome.changed)
        return result;
    result.changed = true;
    result.newVerifier = verifier;
    result.newKey = std::move(newKey);
    // The change already holds at this point, so leftovers are reported in the result and not
    // thrown; the caller still gets the new verifier and key.
    if (!outcome.unplaced.isEmpty()) {
        result.unfinished = QStringLiteral("The new password is in place, but some files of the account could not be "
                                           "finished now (%1); the next login finishes them.")
                                .arg(outcome.unplaced.join(QStringLiteral(", ")));
        result.unfinishedIndonesian = QStringLiteral("Password baru sudah berlaku, tetapi beberapa berkas akun belum "
                                                     "dapat diselesaikan sekarang (%1); login berikutnya "
                                                     "menyelesaikannya.")
                                          .arg(outcome.unplaced.join(QStringLiteral(", ")));
    }
    return result;
}

} // namespace login
