#pragma once
// The automatic backups of an account sealed again once its login password has changed. A
// backup's key is the record key of the password it was made with (Argon2id of the password with
// the record-key salt and cost its header carries; see BackupFile.h), so the backups of the
// password just replaced open with the old record key alone, and are written again under the new
// one without either password. Only what the old key vouches for is touched (the rotation's rule,
// AutoBackup.h): a file under the account's automatic name and header that another key wrote
// (an earlier password, another account of the same name) stays as it is and is named.
//
// For each file, on the worker (no session, no shared connection): the whole stream read and
// authenticated under the old key into an owner-only temporary file in the user's folder; the
// snapshot in it made the same records under the new key (db::sealPrivateCopyAgain: every sealed
// value, the login record's verifier, the pages) and the manifest's login row given the new
// verifier and its account secrets sealed again (db::resealAccountRow); then a new file written
// whole beside the old one ("<name>.resealing", owner-only, through WholeFileWriter) with the
// old one's origin, so the rotation ranks it where it stood, and renamed over it. A crash leaves
// each file whole, under the old key or the new; what it left beside it is removed at the next run.
// A cancel is heard before each file and while one is written; what was not done stays under the
// old password and is named so.

#include "backup/BackupFile.h"
#include "platform/PhraseNames.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace backup {

// What became of the backups of an account's folder.
struct ResealResult {
    // The files now under the new password (those found already under it too), the latest first.
    QStringList resealed;
    // This account's files of the folder that still open only with an earlier password, and why.
    struct Kept {
        QString path;
        ui::KeptPhrase why;
    };
    QList<Kept> kept;
    // The progress answered false: the files not reached are among `kept`.
    bool cancelled = false;
};

// Why a file stays under an earlier password.
inline constexpr ui::Phrase kNotUnderTheOldPassword{
    "Tidak terbuka dengan password login yang lama: mungkin dibuat dengan password sebelumnya.",
    "It does not open with the old login password: it may have been made under an earlier one."};
inline constexpr ui::Phrase kMadeByHand{
    "Dibuat dengan \"Cadangkan Data...\": berkas Anda sendiri, dibiarkan apa adanya.",
    "Made with \"Back Up Data...\": your own file, left as it is."};
inline constexpr ui::Phrase kResealCancelled{"Dibatalkan sebelum dienkripsi ulang.",
                                             "Cancelled before it was sealed again."};
// What a closing box says of every backup the program keeps no note of: those made by hand,
// wherever they were saved, and copies taken elsewhere.
inline constexpr ui::Phrase kBackupsElsewhere{
    "Cadangan yang Anda buat dengan \"Cadangkan Data...\" di tempat lain tetap terbuka hanya dengan password "
    "lama.",
    "Backups you made with \"Back Up Data...\" elsewhere still open only with the old password."};

// Seals the backups of `userName` in its backup folder (loadBackupSettings, backupFolder) that
// `oldKey` vouches for again under `newKey`, the record key of `newVerifier`: the automatic ones
// and a restore's copy of the records before it; one made by hand there is the person's and is
// named. `progress` is told the thousandths done and may answer false to stop. Throws nothing:
// a file that cannot be written again is named with its reason.
ResealResult resealAutomaticBackups(const QString& userName, const crypto::RecordKey& oldKey,
                                    const crypto::RecordKey& newKey, const QString& newVerifier,
                                    const Progress& progress = {});
// The same in `folder`.
ResealResult resealBackupsIn(const QString& folder, const QString& userName, const crypto::RecordKey& oldKey,
                             const crypto::RecordKey& newKey, const QString& newVerifier,
                             const Progress& progress = {});

namespace testing {
// Tests only: runs once a file's new form is written whole beside it, before it is renamed over
// it (`path` the old file), so a test can end the process there.
void setResealStepHook(std::function<void(const QString& path)> hook);
} // namespace testing

} // namespace backup
