#include "sync/FolderSync.h"

#include "sync/NewPassword.h"

#include "backup/AccountMerge.h"
#include "common/BackgroundJob.h"
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "crypto/Wipe.h"
#include "db/ChangeFeed.h"
#include "db/Database.h"
#include "desktop/MessageBox.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace folder_sync {
namespace {

constexpr ui::Phrase kTitle{"Sinkronisasi", "Sync"};
// The status bar's panel of the sync's outcome, which nothing else writes.
constexpr char kPanel[] = "sinkronisasi";
constexpr ui::Phrase kOtherPassword{"ditulis dengan password lain", "written under another password"};
constexpr ui::Phrase kEarlierPassword{"ditulis dengan password sebelumnya; komputer itu belum memakai password baru",
                                      "written under the earlier password; that computer has not taken up the new one"};

FolderSync::PasswordAsker& passwordAsker()
{
    static FolderSync::PasswordAsker asker;
    return asker;
}

FolderSync::ChangeOffer& changeOffer()
{
    static FolderSync::ChangeOffer offer;
    return offer;
}

FolderSync::PasswordChanger& passwordChanger()
{
    static FolderSync::PasswordChanger changer;
    return changer;
}

QByteArray placeOf(const backup::Header& header)
{
    return keyPlace(header.salt, {header.opslimit, header.memlimit});
}

// The place of the session's own key; empty when its stored hash names no salt or cost.
QByteArray ownKeyPlace(const QString& passwordHash)
{
    const std::optional<crypto::Cost> cost = crypto::costOfHash(passwordHash);
    const QByteArray salt = crypto::recordKeySalt(passwordHash);
    return cost && !salt.isEmpty() ? keyPlace(salt, *cost) : QByteArray();
}

} // namespace

// A typed password held until the offer is made, wiped however its holder goes; `place` is the
// key's it was typed for.
struct FolderSync::TypedPassword {
    QString text;
    QByteArray place;
    QString opened; // the verifier of a file merged under it
    ~TypedPassword() { crypto::wipe(text); }
};

namespace {

bool sessionOpen()
{
    const core::Session& session = core::Session::instance();
    return session.isLoggedIn() && !session.isLocked();
}

QString named(const QList<NamedFile>& files, int language)
{
    QStringList parts;
    for (const NamedFile& file : files)
        parts << QStringLiteral("%1 (%2)").arg(file.fileName, file.why.in(language));
    return parts.join(QStringLiteral("; "));
}

// `words` after the sync's name, as the status line shows a note.
ui::KeptPhrase titled(ui::KeptPhrase words)
{
    return ui::KeptPhrase(ui::Phrase{"%1: %2", "%1: %2"}, {ui::KeptPhrase(kTitle), std::move(words)});
}

// What a job hands back to the window's thread: nothing may leave it by an exception, so a
// failure comes back as words.
struct Written {
    QString path;
    std::optional<ui::KeptPhrase> failure;
};

} // namespace

FolderSync::FolderSync()
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &FolderSync::readNow);
    writeTimer_.setInterval(kWriteEveryMs);
    connect(&writeTimer_, &QTimer::timeout, this, &FolderSync::writeIfChanged);
    core::addSessionService(*this, core::ServiceRank::FolderSync);
    // A commit nobody told of is not this program's records changing: it waits for one that is.
    connect(
        &db::ChangeFeed::instance(), &db::ChangeFeed::committed, this,
        [this](const db::Change& change) {
            if (change.kind != db::Change::Kind::Elsewhere)
                ++changes_;
        },
        Qt::DirectConnection);
}

FolderSync::~FolderSync() = default;

FolderSync& FolderSync::instance()
{
    static FolderSync sync;
    return sync;
}

void FolderSync::install()
{
    instance();
    setPasswordAsker(&askNewPassword);
    setChangeOffer(&offerSamePassword);
    setPasswordChanger(&account::changeSessionPassword);
}

void FolderSync::started()
{
    if (core::MainWindowPort* main = core::mainWindowOf(nullptr))
        start(main->portWindow());
}

void FolderSync::unlocked()
{
    if (window_)
        start(window_);
}

void FolderSync::keyChanged()
{
    if (worker_ && sessionOpen())
        queueWrite();
}

void FolderSync::ended()
{
    stop();
    forgetSession();
    lastResult_ = {};
}

void FolderSync::forgetSession()
{
    ownPlace_.clear();
    formerPlaces_.clear();
    offered_.clear();
}

bool FolderSync::inUse() const
{
    return isActive() || !lastNote_.isEmpty() || !lastResult_.words.isEmpty();
}

void FolderSync::reset()
{
    stop();
    forgetSession();
    lastNote_ = {};
    lastResult_ = {};
    passwordAsker() = {};
    changeOffer() = {};
    passwordChanger() = {};
}

void FolderSync::setPasswordAsker(PasswordAsker asker)
{
    passwordAsker() = std::move(asker);
}

void FolderSync::setChangeOffer(ChangeOffer offer)
{
    changeOffer() = std::move(offer);
}

void FolderSync::setPasswordChanger(PasswordChanger changer)
{
    passwordChanger() = std::move(changer);
}

bool FolderSync::isBusy() const
{
    return worker_ && (worker_->isBusy() || asking_);
}

void FolderSync::start(QWidget* window)
{
    stop();
    ++starts_;
    lastNote_ = {};
    window_ = window;
    if (!window || !sessionOpen())
        return;
    // A key other than the one of the last start is a change of the password here: files under
    // the one before wait for their computers to take up the new password.
    const QByteArray place = ownKeyPlace(core::Session::instance().passwordHash());
    if (!ownPlace_.isEmpty() && place != ownPlace_)
        formerPlaces_.insert(ownPlace_);
    formerPlaces_.erase(place);
    ownPlace_ = place;
    settings_ = loadSyncSettings();
    if (!settings_.enabled)
        return;
    if (settings_.folder.isEmpty()) {
        note(ui::Phrase{"Sinkronisasi: belum ada folder yang dipilih", "Sync: no folder is chosen"});
        return;
    }
    if (!QFileInfo(settings_.folder).isDir()) {
        note(ui::KeptPhrase({"Sinkronisasi: folder %1 tidak ada", "Sync: the folder %1 is not there"},
                            {QDir::toNativeSeparators(settings_.folder)}));
        return;
    }
    settings_.deviceId = deviceId();
    if (settings_.deviceId.isEmpty()) {
        note(ui::Phrase{"Sinkronisasi: id perangkat ini tidak dapat disimpan di pengaturan",
                        "Sync: this device's id cannot be kept in the settings"});
        return;
    }
    worker_ = std::make_unique<common::Worker>(window);
    ownFileName_ = syncFileName(core::Session::instance().userName(), settings_.deviceId);
    changesAtLastFile_ = changes_;
    watcher_ = new QFileSystemWatcher({settings_.folder}, this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
    writeTimer_.start();
    readNow();
}

void FolderSync::stop()
{
    // The worker's end waits for a job under way and drops its result.
    worker_.reset();
    window_ = nullptr;
    delete watcher_;
    watcher_ = nullptr;
    settle_.stop();
    writeTimer_.stop();
    otherKeys_.clear();
    typed_.reset();
    seen_.clear();
    ownNameTaken_.reset();
    askedPassword_ = false;
    asking_ = false;
    readWaiting_ = false;
    writeWaiting_.reset();
}

void FolderSync::readNow()
{
    if (!worker_ || !sessionOpen())
        return;
    if (isBusy()) {
        readWaiting_ = true;
        return;
    }
    startRead();
}

template <class Job, class Landed> void FolderSync::startJob(Job job, Landed landed)
{
    auto wentOn = std::make_shared<bool>(false);
    worker_->start(
        std::move(job),
        [wentOn, landed = std::move(landed)](auto result) mutable {
            landed(std::move(result));
            *wentOn = true;
        },
        [this, wentOn] {
            if (!*wentOn)
                runWaiting();
        });
}

std::shared_ptr<db::Database> FolderSync::jobConnection()
{
    try {
        return common::openJobConnection();
    } catch (const db::Error& error) {
        note(titled(ui::InBoth{error.description(0), error.description(1)}));
        runWaiting();
        return {};
    }
}

void FolderSync::startRead()
{
    readWaiting_ = false;
    const core::Session& session = core::Session::instance();
    ReadRequest request{settings_.folder,
                        session.userName(),
                        settings_.deviceId,
                        session.passwordHash(),
                        std::make_shared<const crypto::RecordKey>(session.recordKey().copy()),
                        seen_,
                        otherKeys_};
    const std::shared_ptr<db::Database> live = jobConnection();
    if (!live)
        return;
    startJob([request = std::move(request), live] { return readFolder(request, *live); },
             [this](ReadOutcome outcome) { landedRead(std::move(outcome)); });
}

void FolderSync::landedRead(ReadOutcome outcome)
{
    // The merges committed; a session that went meanwhile (a lock) reads them again next time,
    // which writes nothing more.
    if (!sessionOpen()) {
        runWaiting();
        return;
    }
    QList<Changed> merged;
    bool wrote = false;
    QList<NamedFile> refused = outcome.refused;
    for (MergedFile& file : outcome.merged) {
        // A file merged under the password typed: that password is the right one, and the file's
        // login record carries its verifier.
        if (typed_ && ownKeyPlace(file.prepared->passwordHash()) == typed_->place)
            typed_->opened = file.prepared->passwordHash();
        try {
            const QStringList added = file.prepared->finish(file.counts);
            wrote = wrote || file.counts.writes > 0 || !added.isEmpty();
            Changed changed{
                file.prepared->sourceName(), file.counts.added + file.counts.changed + file.counts.deleted, {}};
            for (const db::MergeRefusal& refusal : file.counts.refused)
                ++changed.refused[refusal.why];
            merged.append(changed);
        } catch (const backup::BackupError& error) {
            wrote = wrote || file.counts.writes > 0;
            refused.append({QFileInfo(file.path).fileName(), error.words()});
        }
        seen_[file.path] = file.mark;
        file.prepared.reset(); // its laid-out copy goes now
    }
    if (wrote)
        if (core::MainWindowPort* main = core::mainWindowOf(window_))
            main->refreshList();
    ownNameTaken_ = outcome.ownNameTaken;

    if (!outcome.held.isEmpty()) {
        asking_ = true;
        report(merged, refused, outcome.merged.size() + refused.size());
        // One question at a time; the files after the first are read and asked about again.
        readWaiting_ = readWaiting_ || outcome.held.size() > 1;
        QTimer::singleShot(0, this, [this, file = outcome.held.constFirst(), otherPassword = outcome.otherPassword] {
            askAboutRemoval(file, otherPassword);
        });
        return;
    }

    QList<NamedFile> otherPassword;
    QList<FoundFile> toAsk;
    for (const FoundFile& file : outcome.otherPassword) {
        const bool earlier = formerPlaces_.count(placeOf(file.header)) > 0;
        otherPassword.append({QFileInfo(file.path).fileName(), earlier ? kEarlierPassword : kOtherPassword});
        if (!earlier)
            toAsk.append(file);
    }
    if (!toAsk.isEmpty() && !askedPassword_ && passwordAsker()) {
        askedPassword_ = true;
        asking_ = true;
        report(merged, refused, outcome.merged.size() + refused.size());
        // Asked once the result has landed, so the worker is free; nothing else starts meanwhile.
        QTimer::singleShot(0, this, [this, header = toAsk.constFirst().header, otherPassword] {
            askPassword(header, otherPassword);
        });
        return;
    }
    report(merged, refused + otherPassword, outcome.merged.size() + refused.size() + otherPassword.size());
    if (typed_ && !typed_->opened.isEmpty()) {
        offered_.insert(typed_->place);
        asking_ = true;
        // Asked once the result has landed, as the password was: taking it restarts the sync.
        QTimer::singleShot(0, this, [this, typed = std::move(typed_)] { offerChange(*typed); });
        return;
    }
    runWaiting();
}

void FolderSync::askPassword(const backup::Header& header, const QList<NamedFile>& files)
{
    std::optional<QString> password = passwordAsker()(window_);
    asking_ = false;
    if (!worker_ || !sessionOpen()) {
        // Locked or ended while the question stood: the key it would open with is gone.
        if (password)
            crypto::wipe(*password);
        runWaiting();
        return;
    }
    if (!password) {
        report({}, files, files.size());
        runWaiting();
        return;
    }
    deriveAndRead(*password, header);
    crypto::wipe(*password);
}

void FolderSync::askAboutRemoval(const MergedFile& file, const QList<FoundFile>& otherPassword)
{
    const db::MergeCounts& counts = file.counts;
    const QString name = QFileInfo(file.path).fileName();
    const bool yes =
        worker_ && sessionOpen() &&
        platform::MessageBox::question(
            window_, core::say(kTitle),
            core::say({"Berkas sinkronisasi %1 akan menghapus %2 dari %3 data di komputer ini (dan menambah %4, "
                       "mengubah %5).\n\nGabungkan berkas ini sekarang?",
                       "The sync file %1 would delete %2 of the %3 records on this computer (and add %4, change "
                       "%5).\n\nMerge this file now?"})
                .arg(name)
                .arg(counts.deleted)
                .arg(counts.live)
                .arg(counts.added)
                .arg(counts.changed),
            platform::MessageBox::No) == platform::MessageBox::Yes;
    asking_ = false;
    if (!worker_ || !sessionOpen()) {
        runWaiting();
        return;
    }
    if (!yes) {
        // Not asked again in this session unless the file changes.
        seen_[file.path] = file.mark;
        note(ui::KeptPhrase({"Sinkronisasi: %1 tidak digabung; berkas itu akan menghapus %2 dari %3 data",
                             "Sync: %1 was not merged; it would delete %2 of the %3 records"},
                            {name, QString::number(counts.deleted), QString::number(counts.live)}));
        if (otherPassword.isEmpty()) {
            runWaiting();
        } else {
            ReadOutcome rest;
            rest.otherPassword = otherPassword;
            landedRead(std::move(rest));
        }
        return;
    }
    const std::shared_ptr<db::Database> live = jobConnection();
    if (!live)
        return;
    startJob(
        [file, live, name] {
            ReadOutcome outcome;
            try {
                MergedFile merged = file;
                merged.counts = merged.prepared->merge(*live);
                outcome.merged.append(merged);
            } catch (const db::Error& error) {
                outcome.refused.append({name, ui::InBoth{error.description(0), error.description(1)}});
            }
            return outcome;
        },
        [this, otherPassword](ReadOutcome outcome) {
            outcome.otherPassword = otherPassword;
            landedRead(std::move(outcome));
        });
}

void FolderSync::report(const QList<Changed>& merged, const QList<NamedFile>& refused, qsizetype read)
{
    // Worded in both languages, so a switch of the language rewords what stays on show.
    const auto wordsIn = [&merged, &refused, read, &taken = ownNameTaken_](int language) {
        const auto say = [language](const ui::Phrase& phrase) { return phrase.in(language); };
        QStringList parts;
        // What changed, by the device it came from: a file read that changed nothing is no news.
        for (const Changed& file : merged) {
            if (file.records == 1)
                parts << say({"1 data digabung dari %1", "1 record merged from %1"}).arg(file.source);
            else if (file.records > 1)
                parts << say({"%1 data digabung dari %2", "%1 records merged from %2"})
                             .arg(QString::number(file.records), file.source);
            // What the merge left alone of that device's records, and why: each reason counted
            // when there are several.
            int refusedRecords = 0;
            QStringList why;
            for (const auto& [reason, count] : file.refused) {
                refusedRecords += count;
                const QString text = db::refusalReason(reason).in(language);
                why << (file.refused.size() > 1 ? QStringLiteral("%1 (%2)").arg(text).arg(count) : text);
            }
            if (refusedRecords == 1)
                parts << say({"1 data dari %1 ditolak: %2", "1 record from %1 was refused: %2"})
                             .arg(file.source, why.join(QStringLiteral(", ")));
            else if (refusedRecords > 1)
                parts << say({"%1 data dari %2 ditolak: %3", "%1 records from %2 were refused: %3"})
                             .arg(QString::number(refusedRecords), file.source, why.join(QStringLiteral(", ")));
        }
        if (!refused.isEmpty())
            parts << say({"tidak dapat dibaca: %1", "could not be read: %1"}).arg(named(refused, language));
        if (parts.isEmpty() && read > 0 && !taken)
            parts << say({"tidak ada data yang berubah", "no record changed"});
        QString text = parts.join(QStringLiteral("; "));
        // A sentence of its own: what the person has to do.
        if (taken)
            text = text.isEmpty() ? taken->in(language) : text + QStringLiteral(". ") + taken->in(language);
        return text;
    };
    // Empty in one language, empty in both.
    ui::KeptPhrase words(ui::InBoth{wordsIn(0), wordsIn(1)});
    if (!words.isEmpty())
        note(titled(std::move(words)));
}

void FolderSync::deriveAndRead(const QString& password, const backup::Header& header)
{
    const QByteArray place = placeOf(header);
    // Kept for the offer until a file merged under it shows it is the right one.
    typed_.reset();
    if (changeOffer() && passwordChanger() && offered_.count(place) == 0) {
        typed_ = std::make_shared<TypedPassword>();
        typed_->text = common::privateCopy(password);
        typed_->place = place;
    }
    startJob(
        [password = common::privateCopy(password), header]() mutable {
            auto key = deriveOtherKey(password, header);
            crypto::wipe(password);
            return key;
        },
        [this, place](std::shared_ptr<const crypto::RecordKey> key) {
            if (key && sessionOpen())
                otherKeys_[place] = std::move(key);
            if (sessionOpen())
                startRead();
            else
                runWaiting();
        });
}

void FolderSync::offerChange(const TypedPassword& typed)
{
    const bool taken = worker_ && sessionOpen() && changeOffer()(window_);
    asking_ = false;
    if (taken && worker_ && sessionOpen()) {
        account::ChangeChoices choices;
        choices.sameKeyAs = typed.opened;
        const quint64 before = starts_;
        // The change holds the session as a lock does, which lets go of the other passwords' keys.
        const auto found = otherKeys_.find(typed.place);
        const std::shared_ptr<const crypto::RecordKey> key = found == otherKeys_.end() ? nullptr : found->second;
        const account::ChangeOutcome outcome = passwordChanger()(window_, typed.text, choices);
        if (starts_ != before) {
            // Made, the sync started again under the new key, which reads the other device's files
            // as its own. Not made, the typed password's key goes on reading them without asking
            // again, as after a declined offer.
            if (outcome != account::ChangeOutcome::Changed && key && worker_ && sessionOpen()) {
                otherKeys_[typed.place] = key;
                askedPassword_ = true;
                readWaiting_ = true;
            }
            return;
        }
    }
    runWaiting();
}

bool FolderSync::writeDue() const
{
    return changes_ != changesAtLastFile_ ||
           !QFileInfo(QDir(settings_.folder).filePath(ownFileName_)).isFile();
}

void FolderSync::writeIfChanged()
{
    if (worker_ && sessionOpen() && writeDue())
        queueWrite();
}

void FolderSync::queueWrite()
{
    const quint64 seen = changes_;
    try {
        PendingSyncFile pending = PendingSyncFile::ofSession(settings_.deviceId, deviceName(settings_));
        if (isBusy())
            writeWaiting_.emplace(std::move(pending), seen);
        else
            startWrite(std::move(pending), seen);
    } catch (const backup::BackupError& error) {
        note(titled(error.words()));
    }
}

void FolderSync::lockComing()
{
    if (!worker_)
        return;
    // Gathered while the key is here: the file is written with copies of it, after the lock.
    writeIfChanged();
    settle_.stop();
    writeTimer_.stop();
    delete watcher_;
    watcher_ = nullptr;
    otherKeys_.clear();
    typed_.reset();
    askedPassword_ = false;
    readWaiting_ = false;
}

void FolderSync::startWrite(PendingSyncFile pending, quint64 seenAtGathering)
{
    startJob(
        [pending = std::move(pending), folder = settings_.folder] {
            Written written;
            try {
                written.path = pending.write(folder);
            } catch (const backup::BackupError& error) {
                written.failure = error.words();
            }
            return written;
        },
        [this, seenAtGathering](const Written& written) {
            if (written.failure)
                note(ui::KeptPhrase({"Sinkronisasi: berkas perangkat ini tidak dapat ditulis: %1",
                                     "Sync: this device's file could not be written: %1"},
                                    {*written.failure}));
            else
                changesAtLastFile_ = seenAtGathering;
            runWaiting();
        });
}

void FolderSync::runWaiting()
{
    if (!worker_ || isBusy())
        return;
    if (writeWaiting_) {
        auto [pending, seen] = std::move(*writeWaiting_);
        writeWaiting_.reset();
        startWrite(std::move(pending), std::move(seen));
        return;
    }
    if (readWaiting_ && sessionOpen()) {
        startRead();
        return;
    }
    emit settled();
}

void FolderSync::writeAtLogOut(QWidget* owner)
{
    if (!worker_)
        return;
    if (isBusy()) {
        readWaiting_ = false;
        common::waitForSignal(this, &FolderSync::settled);
    }
    std::optional<backup::BackupError> failure;
    if (sessionOpen() && writeDue()) {
        try {
            const PendingSyncFile pending = PendingSyncFile::ofSession(settings_.deviceId, deviceName(settings_));
            common::WorkProgress progress(owner, core::say(kTitle),
                                        core::say({"Menulis berkas sinkronisasi...", "Writing the sync file..."}),
                                        core::say({"&Batal", "&Cancel"}), 500);
            progress.setObjectName(QStringLiteral("progressKerja"));
            QWidget* const over = owner ? owner : window_.data();
            if (!over)
                throw backup::BackupError(ui::Phrase{"Tidak ada jendela tempat berkas sinkronisasi ditulis.",
                                                     "No window is left to write the sync file from."});
            const auto written = common::runAndWait(over, [pending, folder = settings_.folder, job = progress.job()] {
                std::optional<backup::BackupError> error;
                try {
                    pending.write(folder, job->part(0, 1000));
                } catch (const backup::BackupError& e) {
                    error = e;
                }
                return error;
            });
            if (written)
                failure = *written;
            progress.hide();
        } catch (const backup::BackupError& error) {
            failure = error;
        }
    }
    stop();
    forgetSession();
    lastResult_ = {};
    if (failure)
        platform::MessageBox::exclamation(
            owner, core::say(kTitle),
            core::say({"Berkas sinkronisasi tidak dapat ditulis; Log Out tetap berjalan.\n%1",
                       "The sync file could not be written; the Log Out goes on.\n%1"})
                .arg(failure->text()));
}

QString FolderSync::lastNote() const
{
    return lastNote_.in(core::UiLanguage());
}

void FolderSync::note(ui::KeptPhrase words)
{
    // Kept as words: the panel and the sync dialog show it in the language of the moment.
    lastNote_ = words;
    lastResult_ = {platform::Clock::now(), words};
    if (core::MainWindowPort* main = core::mainWindowOf(window_))
        main->showLastingNote(kPanel, words);
    emit noted(words.in(core::UiLanguage()));
}

void FolderSync::resultRead()
{
    if (core::MainWindowPort* main = core::mainWindowOf(window_))
        main->showLastingNote(kPanel, {});
}

} // namespace folder_sync
