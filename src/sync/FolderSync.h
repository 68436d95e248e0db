#pragma once
// The road of a sync: FolderScan lists the folder's <user>.<32 hex>….ktnsync files but this
// device's own, each checked by its header alone → FolderRead on the worker:
// backup::PreparedMerge::readSyncFile (the stream under crypto::Subkey::SyncFile of the record key,
// or the key of a password typed once for that device) lays the copy out in a .merge-* folder and
// checks it as a restore does → PreparedMerge::merge on a connection of its own (db::merge, one
// transaction; db/Merge.h), held when it would remove much of the account: this class then asks,
// naming the file and the counts (default No; No leaves the file unmerged for the session and says
// so) → finish on the window's thread: pick-lists united, "Digabung dari <device>" when anything was
// written, the main list read again, the records changed from each device in the sync's own status
// panel (MainWindowPort::showLastingNote) and as the sync dialog's last result. The file at this
// device's own name is read too when its write mark is none of the last this device wrote (recorded
// in sync.written before the file carrying it is written): another computer under the same id, said
// in the panel; PendingSyncFile::write then refuses to replace it until "ID Baru" gives this device
// a new id. The other way, PendingSyncFile is gathered on the window's thread and written whole
// through the checked writer, renamed into place, so a sync engine never carries half a file. A
// backup merged by hand ("Gabungkan dari Cadangan...") takes the same road from readBackup, after a
// preview. A password typed for another device's files (NewPassword) that got one of them merged is
// then offered as this computer's own (offerSamePassword, once a session for each password); taken,
// account::changeSessionPassword runs with that file's verifier (ChangeChoices::sameKeyAs), so both
// computers hold one key again, and keyChanged writes this device's file under it at once.

#include "account/SessionPasswordChange.h"
#include "core/SessionService.h"
#include "sync/FolderRead.h"
#include "sync/SyncFile.h"
#include "sync/SyncSettings.h"
#include "ui/Captions.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QFileSystemWatcher;
class QWidget;

namespace common {
class Worker;
}

namespace folder_sync {

// The sync of the logged-in session through the chosen folder. This device's file is written at
// the log-out (before the automatic backup), at the lock (gathered before the key goes) and every
// few minutes while the records changed since it was last written; the other devices' files are
// read and merged at the session's start and whenever the folder changes (once it has been quiet
// for a moment, so the sync engine has finished). Reading, merging and writing run on the worker
// of the window the session started with, one job at a time; what comes while one runs waits for
// it. The outcome goes to a panel of the main window's status bar that nothing else writes, where
// it stays until the sync dialog, which shows the last one, has been opened. Off when the settings
// say so. A session service (core/SessionService), the last in rank: it starts after the others
// and writes at the lock and the log-out before them.
class FolderSync : public QObject, public core::SessionService {
    Q_OBJECT
public:
    static constexpr int kWriteEveryMs = 3 * 60 * 1000;
    static constexpr int kSettleMs = 2000;

    // Registered as the session's service when first reached.
    static FolderSync& instance();
    // As the program has it: the password of another device's files asked in the program's dialog.
    static void install();

    // Its part in a session: started after the first list and after an unlock, written at the lock
    // and the log-out, dropped when a session ends at once.
    void started() override;
    void aboutToLock() override { lockComing(); }
    void unlocked() override;
    // The login password changed here: this device's file is written under the new key at once,
    // replacing the one under the old key, which a computer that takes up the new password could
    // not read. Another device's file still under the earlier password is named, not asked about.
    void keyChanged() override;
    void loggingOut(QWidget* owner) override { writeAtLogOut(owner); }
    void ended() override;
    bool inUse() const override;
    void reset() override;

    // Starts the session's sync over `window` (its worker's and its boxes' owner) when the settings
    // turn it on: reads the folder now and watches it. A missing folder is said in the status line.
    void start(QWidget* window);
    // Reads the folder again (what the watcher does once the folder is quiet).
    void readNow();
    // Writes this device's file when the records changed since it was last written, or it is not
    // there (what the timer does).
    void writeIfChanged();
    // The log-out: waits for a job under way, then writes this device's file under a progress over
    // `owner` and waits; a failure is shown over `owner` and the log-out goes on. Then stops.
    void writeAtLogOut(QWidget* owner);
    // Lets go of everything: waits for a job under way, drops the watcher and the timers, wipes the
    // keys of other passwords.
    void stop();

    bool isActive() const { return worker_ != nullptr; }
    bool isBusy() const;
    // The last note given to the status line since the sync last started, in the interface
    // language; empty when none.
    QString lastNote() const;
    // The last outcome of the session, when it came, worded when shown (no words: none yet); kept
    // across a new start, gone at the session's end.
    struct Result {
        QDateTime at;
        ui::KeptPhrase words;
    };
    const Result& lastResult() const { return lastResult_; }
    // The person has seen the last outcome (the sync dialog shows it): its panel empties.
    void resultRead();
    // Whether keys of another password are held (they go at the lock).
    bool holdsOtherKeys() const { return !otherKeys_.empty(); }

    // How the password of another device's files is asked: the owner window; the password typed, or
    // none when the person declines. Asked once a session.
    using PasswordAsker = std::function<std::optional<QString>(QWidget* owner)>;
    static void setPasswordAsker(PasswordAsker asker);
    // Once a file of another device was merged under a typed password, the person is offered to
    // make it this computer's login password too: true when they take it. Offered once a session
    // for each password (by the salt and cost of the files it opened); never without a changer.
    using ChangeOffer = std::function<bool(QWidget* owner)>;
    static void setChangeOffer(ChangeOffer offer);
    // How the offer, taken, is carried out (the program: account::changeSessionPassword, given the
    // stored verifier of the other device's file, so both computers derive the same key again).
    // When the sync was not started again under a new key, the typed password's key goes on reading
    // the other device's files for the session, as after a declined offer.
    using PasswordChanger =
        std::function<account::ChangeOutcome(QWidget* owner, const QString& password, const account::ChangeChoices&)>;
    static void setPasswordChanger(PasswordChanger changer);

signals:
    // The outcome of a job, as the status line shows it.
    void noted(const QString& note);
    // A job's result landed and nothing waits to run.
    void settled();

private:
    FolderSync();
    ~FolderSync() override;
    void lockComing();
    bool writeDue() const;
    void startWrite(PendingSyncFile pending, quint64 seenAtGathering);
    // The account's database on a connection of its own for a job; none when it cannot be opened,
    // which the status line says, the waiting work then run.
    std::shared_ptr<db::Database> jobConnection();
    void startRead();
    void askPassword(const backup::Header& header, const QList<NamedFile>& files);
    // A file held because its merge would remove much: merged once the person says yes, else
    // left unmerged for the session and said so.
    void askAboutRemoval(const MergedFile& file, const QList<FoundFile>& otherPassword);
    struct TypedPassword;
    // Derives the key of a typed password for files with `header`'s salt and cost, then reads the
    // folder again; the password is kept for the offer while one may be made.
    void deriveAndRead(const QString& password, const backup::Header& header);
    // A file was merged under `typed`: the offer, and the change to that password with the salt and
    // cost of that file's verifier when taken.
    void offerChange(const TypedPassword& typed);
    // Queues a write of this device's file, changed or not.
    void queueWrite();
    // What only the session's end forgets: the passwords offered, the keys given up here.
    void forgetSession();
    // What a file merged changed: the device it came from, the records added, changed or deleted,
    // and how many of its records the merge refused, by the reason.
    struct Changed {
        QString source;
        int records = 0;
        std::map<db::MergeRefusal::Why, int> refused;
    };
    // Tells the status line what changed from each device and what of it was refused (nothing
    // changed, of the `read` files read, when neither), and names the files that were not
    // merged.
    void report(const QList<Changed>& merged, const QList<NamedFile>& refused, qsizetype read);
    void landedRead(ReadOutcome outcome);
    void runWaiting();
    // Starts a job on the worker; when the job, or `landed`, fails before it could go on to the
    // waiting work, the waiting work runs all the same (the log-out waits for it to settle).
    template <class Job, class Landed> void startJob(Job job, Landed landed);
    void note(ui::KeptPhrase words);

    QPointer<QWidget> window_;
    std::unique_ptr<common::Worker> worker_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer settle_;
    QTimer writeTimer_;
    SyncSettings settings_;
    QString ownFileName_;
    // The commits the change feed told (any table, or the database replaced whole), counted on
    // the thread that committed; and as many as there were when this device's file was gathered.
    std::atomic<quint64> changes_ = 0;
    quint64 changesAtLastFile_ = 0;
    SeenFiles seen_;
    OtherKeys otherKeys_;
    std::optional<ui::KeptPhrase> ownNameTaken_; // another computer writes under this device's id
    bool askedPassword_ = false;
    // The places (keyPlace) of this session's own key, now and before a change here; and those of
    // passwords the change was offered for.
    QByteArray ownPlace_;
    std::set<QByteArray> formerPlaces_;
    std::set<QByteArray> offered_;
    std::shared_ptr<TypedPassword> typed_; // the password typed, until it is offered
    quint64 starts_ = 0; // counts start(): a change taken restarts the sync
    bool asking_ = false; // the password's question stands
    bool readWaiting_ = false;
    std::optional<std::pair<PendingSyncFile, quint64>> writeWaiting_;
    ui::KeptPhrase lastNote_;
    Result lastResult_;
};

} // namespace folder_sync
