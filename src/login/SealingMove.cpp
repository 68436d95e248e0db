/*
 * Runs the sealing of the logged-in account's database behind a progress window and tells the
 * caller whether the login may go on. The session must already hold the user, the password hash
 * and the record key, since all three are read from it. The sealing runs as a job whose outcome or
 * error comes back as one value, and the message boxes are shown here once it has ended.
 */
#include "login/SealingMove.h"

#include "common/ModuleProcedures.h"
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "core/Language.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "desktop/MessageBox.h"

#include <optional>
#include <variant>

namespace login {

bool moveIntoSealedPages(QWidget* owner, bool databaseIsPlain)
{
    const core::Session& session = core::Session::instance();
    // The backup comes before the sealing so that it is taken while the database is still plain;
    // an unset hook is skipped.
    if (const auto& backup = core::windowHooks().backupBeforeSealing; backup && databaseIsPlain)
        backup(owner);

    constexpr ui::Phrase title{"Enkripsi Data", "Encrypting the Data"};
    common::WorkProgress progress(
        owner, core::say(title),
        core::say({"Mengenkripsi data akun Anda di disk...", "Encrypting your account's data on disk..."}),
        core::say({"&Batal", "&Cancel"}), 500);
    progress.setObjectName(QStringLiteral("progressKerja"));
    using Result = std::variant<db::SealOutcome, db::Error>;
    // The job captures its own path, owner record and copy of the key, so it does not reach into
    // the session while running. The captured `owner` is the database's owner and hides the widget
    // of the same name inside the lambda.
    const std::optional<Result> result = common::runAndWait(
        owner, [path = db::userDatabasePath(session.userName()),
                owner = db::DatabaseOwner{session.userName(), session.passwordHash()},
                key = std::make_shared<const crypto::RecordKey>(session.recordKey().copy()), job = progress.job()]() {
            try {
                return Result(db::sealUserDatabase(path, owner, key, job->part(0, 1000)));
            } catch (const db::Error& error) {
                // The error is carried back as a value so that its box is shown by the code that
                // waits, not from within the job.
                return Result(error);
            }
        });
    progress.hide();
    // No result at all counts as not sealed, so the login stops.
    if (!result)
        return false;
    if (const db::Error* failure = std::get_if<db::Error>(&*result)) {
        common::ShowUserDatabaseBox(owner, session.userName(), failure->description(core::UiLanguage()));
        return false;
    }
    switch (std::get<db::SealOutcome>(*result)) {
    case db::SealOutcome::Cancelled: return false;
    // Nothing was changed, so the login goes on without the closing box.
    case db::SealOutcome::AlreadySealed: return true;
    case db::SealOutcome::Sealed: break;
    }
    platform::MessageBox::information(
        owner, core::say({"Data Terenkripsi", "Data Encrypted"}),
        core::say({"Data akun Anda kini disimpan terenkripsi di disk: setiap catatan, riwayat aktivitas, dan biodata "
                   "Anda.\nSalinan yang dibuat sebelumnya (file ekspor, cadangan lama, dan blok disk yang sudah "
                   "dibebaskan) tetap seperti adanya.",
                   "Your account's data is now stored encrypted on disk: every record, the history of activity and "
                   "your biography.\nCopies made before (exported files, old backups, and freed disk blocks) are as "
                   "they were."}));
    return true;
}

} // namespace login
