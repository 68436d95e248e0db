// What a session leaves in the process's own memory once it is locked and once it has ended: a
// record's column that no window shows (read by what reads every record: the search's index) and
// a password shown in the main list, counted in every readable mapping of the process, in UTF-8
// and UTF-16LE. The records are written by a child process, and the test holds both texts only
// masked, so every copy found was made by this process reading them.
#include "common/EditRecord.h"
#include "common/SessionLock.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "db/WipedMemory.h"
#include "common/FormBukaKunci.h"
#include "main/FORM_UTAMA.h"
#include "quickfind/SessionIndex.h"
#include "support/StartedProgram.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TestEnvironment;

namespace {

// Each byte of the texts sought is kept XORed with this, so that no clear copy of them stands in
// the test's own code or data.
constexpr unsigned char kMask = 0x5a;
// "tidakpernahtampil7391": a contact's description, in a category no window lists.
const unsigned char kNeverShown[] = {0x2e, 0x33, 0x3e, 0x3b, 0x31, 0x2a, 0x3f, 0x28, 0x34, 0x3b, 0x32,
                                     0x2e, 0x3b, 0x37, 0x2a, 0x33, 0x36, 0x6d, 0x69, 0x63, 0x6b};
// "sanditerlihat8264": a social network's password, shown in the main list.
const unsigned char kShownPassword[] = {0x29, 0x3b, 0x34, 0x3e, 0x33, 0x2e, 0x3f, 0x28, 0x36,
                                        0x33, 0x32, 0x3b, 0x2e, 0x62, 0x68, 0x6c, 0x6e};

// "penandauji5521": what the scan's own test puts in memory.
const unsigned char kScanned[] = {0x2a, 0x3f, 0x34, 0x3b, 0x34, 0x3e, 0x3b, 0x2f, 0x30, 0x33, 0x6f, 0x6f, 0x68, 0x6b};

const QString kUser = QStringLiteral("budiman");
const QString kPassword = QStringLiteral("rahasia-1");

template <std::size_t N> QByteArray masked(const unsigned char (&bytes)[N])
{
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(N));
}

// The clear text of a masked one: only the child that writes the records makes it.
QString unmasked(const QByteArray& bytes)
{
    QByteArray clear = bytes;
    for (char& c : clear)
        c = char(uchar(c) ^ kMask);
    const QString text = QString::fromLatin1(clear);
    std::memset(clear.data(), 0, std::size_t(clear.size()));
    return text;
}

// How often the masked text shows in `data`, starting before `startsBefore`: in UTF-8 (one byte a
// letter) or UTF-16LE (two, the second zero).
qsizetype countIn(const unsigned char* data, qsizetype size, qsizetype startsBefore, const QByteArray& text,
                  int width)
{
    const qsizetype span = text.size() * width;
    const int first = uchar(text.at(0)) ^ kMask;
    qsizetype found = 0;
    for (qsizetype at = 0; at < startsBefore && at + span <= size; ++at) {
        const void* next = std::memchr(data + at, first, std::size_t(std::min(startsBefore, size - span + 1) - at));
        if (!next)
            break;
        at = static_cast<const unsigned char*>(next) - data;
        bool same = true;
        for (qsizetype i = 0; i < text.size() && same; ++i)
            same = (data[at + i * width] ^ kMask) == uchar(text.at(i)) && (width == 1 || data[at + i * 2 + 1] == 0);
        found += same ? 1 : 0;
    }
    return found;
}

// Where the copies of a text stand: anywhere but the stacks of the process's other threads, and
// beneath the frames of those threads (memory a thread of a pool used and may use again).
struct Copies {
    qsizetype elsewhere = -1;
    qsizetype otherStacks = -1;
};

// The stack pointers of the process's other threads that wait in a system call.
QList<quint64> otherThreadsStackPointers()
{
    QList<quint64> pointers;
    const QString self = QString::number(::gettid());
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self)
            continue;
        QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(task));
        if (!call.open(QIODevice::ReadOnly))
            continue;
        // "number, six arguments, stack pointer, program counter" for a thread inside a call.
        const QList<QByteArray> fields = call.readAll().simplified().split(' ');
        if (fields.size() == 9)
            pointers << fields.at(7).toULongLong(nullptr, 16);
    }
    return pointers;
}

// Every copy of the masked text in the process's readable mappings, both encodings together. The
// scan reads through /proc/self/mem into a mapping of its own, which it skips and wipes.
Copies copiesInMemory(const QByteArray& text)
{
    constexpr qsizetype kChunk = qsizetype(4) << 20;
    const qsizetype overlap = text.size() * 2;
    void* buffer = ::mmap(nullptr, std::size_t(kChunk), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED)
        return {};
    const auto unmap = qScopeGuard([buffer] {
        std::memset(buffer, 0, std::size_t(kChunk));
        ::munmap(buffer, std::size_t(kChunk));
    });
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0)
        return {};
    const auto closeMemory = qScopeGuard([memory] { ::close(memory); });
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = maps.readAll().split('\n');
    const QList<quint64> stackPointers = otherThreadsStackPointers();
    auto* bytes = static_cast<unsigned char*>(buffer);
    Copies found{0, 0};
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2 || !fields.at(1).startsWith('r'))
            continue;
        if (fields.size() >= 6 && (fields.at(5) == "[vvar]" || fields.at(5) == "[vvar_vclock]" ||
                                   fields.at(5) == "[vsyscall]"))
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        const quint64 start = range.value(0).toULongLong(nullptr, 16);
        const quint64 end = range.value(1).toULongLong(nullptr, 16);
        if (start == quint64(quintptr(buffer)))
            continue;
        const bool otherStack = std::any_of(stackPointers.cbegin(), stackPointers.cend(),
                                            [start, end](quint64 sp) { return sp >= start && sp < end; });
        for (quint64 at = start; at < end;) {
            const qsizetype length = qsizetype(std::min<quint64>(quint64(kChunk), end - at));
            const ssize_t read = ::pread(memory, bytes, std::size_t(length), off_t(at));
            if (read <= 0)
                break;
            const bool last = at + quint64(read) >= end;
            const qsizetype startsBefore = last ? qsizetype(read) : qsizetype(read) - overlap;
            for (int width : {1, 2})
                (otherStack ? found.otherStacks : found.elsewhere) +=
                    countIn(bytes, qsizetype(read), startsBefore, text, width);
            at += quint64(startsBefore);
        }
    }
    return found;
}

template <class T> T* child(QWidget* w, const char* name)
{
    T* found = w ? w->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        testsupport::reportFailure(QStringLiteral("no %1 in the window").arg(QLatin1String(name)));
    return found;
}

} // namespace

class TestSecretsInMemory : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

    // The account and its two records, made by a child process: the texts never pass through
    // this one's memory on their way in.
    bool makeTheAccountElsewhere()
    {
        const pid_t pid = ::fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            int code = 1;
            try {
                const testsupport::Account account = env->createAccount(kUser, kPassword);
                db::Database user;
                db::openUserDatabase(user, account.databasePath, account.key);
                db::Recordset web(user);
                web.open(db::Query::all(QStringLiteral("tbJejaringSosial")));
                web.addNew({QStringLiteral("Mastodon"), kUser, QStringLiteral("budi@contoh.id"),
                            unmasked(masked(kShownPassword)), QStringLiteral("https://mastodon.contoh.id"),
                            QStringLiteral("Budi"), QString(), QStringLiteral("akun utama")});
                db::Recordset contacts(user);
                contacts.open(db::Query::all(QStringLiteral("tbBukuAlamat")));
                QStringList values(contacts.fieldCount(), QStringLiteral("-"));
                values.first() = QStringLiteral("Siti");
                values.last() = unmasked(masked(kNeverShown));
                contacts.addNew(values);
                code = 0;
            } catch (const db::Error& e) {
                std::fputs(qPrintable(e.description()), stderr);
            } catch (...) {
            }
            ::_exit(code);
        }
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // The scan finds what stands in memory, in either encoding, and nothing else.
    void theScanCountsCopiesInMemory()
    {
        const QByteArray sought = masked(kScanned);
        const qsizetype before = copiesInMemory(sought).elsewhere;
        QCOMPARE(before, 0);
        QString wide = unmasked(sought);
        QByteArray narrow = wide.toLatin1();
        QCOMPARE(copiesInMemory(sought).elsewhere, 2);
        std::memset(narrow.data(), 0, std::size_t(narrow.size()));
        std::memset(static_cast<void*>(wide.data()), 0, std::size_t(wide.size()) * sizeof(QChar));
        QCOMPARE(copiesInMemory(sought).elsewhere, 0);
    }

    // SQLite's memory is wiped as it is freed, and the records' texts a list held go with it: after
    // a lock nothing of the column no window showed is left in the process, nor after the log-out.
    // What remains of the shown password is Qt's (the texts it drew) and is counted, not held to a
    // number.
    void aLockLeavesNoRecordInMemory()
    {
        QVERIFY(db::sqliteWipesWhatItFrees());
        QVERIFY(makeTheAccountElsewhere());
        const QByteArray neverShown = masked(kNeverShown);
        const QByteArray password = masked(kShownPassword);
        QCOMPARE(copiesInMemory(neverShown).elsewhere, 0);
        QCOMPARE(copiesInMemory(password).elsewhere, 0);

        testsupport::StartedProgram program;
        QVERIFY(program.logIn(kUser, kPassword));
        QPointer<main_window::FORM_UTAMA> mainWindow = program.mainWindow();
        QVERIFY(mainWindow);
        mainWindow->timerDefaultTampilkanData_Timer();
        mainWindow->loadCategory(core::DataCategory::JejaringSosial);
        env->expectBox(TestEnvironment::Icon::Question, QStringLiteral("Tampilkan Password?"),
                       platform::MessageBox::Yes);
        mainWindow->menuTampilkanPassword_Click();
        mainWindow->grab();
        QTRY_VERIFY(quickfind::SessionIndex::instance().isReady());

        // The record in its editor, which holds the password in its box: counted there, then closed.
        Copies neverShownOpen, passwordOpen;
        testsupport::runOnNextModal([&](QWidget* editor) {
            editor->grab();
            neverShownOpen = copiesInMemory(neverShown);
            passwordOpen = copiesInMemory(password);
            static_cast<QDialog*>(editor)->reject();
        });
        {
            db::Recordset records(core::UserConnection());
            records.open(db::Query::all(QStringLiteral("tbJejaringSosial")));
            QVERIFY(common::EditRecord(core::DataCategory::JejaringSosial, records, mainWindow, mainWindow, {}));
        }
        QCOMPARE(env->pendingModalSteps(), 0);
        QVERIFY(neverShownOpen.elsewhere > 0);
        QVERIFY(passwordOpen.elsewhere > 0);

        common::SessionLock::request();
        QPointer<common::FormBukaKunci> unlock = testsupport::topLevel<common::FormBukaKunci>();
        QVERIFY(unlock);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const Copies neverShownLocked = copiesInMemory(neverShown);
        const Copies passwordLocked = copiesInMemory(password);

        env->expectBox(TestEnvironment::Icon::Exclamation, QStringLiteral("Cadangan Otomatis"));
        QTest::mouseClick(child<QPushButton>(unlock, "cmLogOut"), Qt::LeftButton);
        QTRY_VERIFY(!unlock);
        for (int step = 2; step <= 100 && mainWindow; ++step)
            mainWindow->TimerProgress_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!mainWindow);
        QVERIFY(!core::Session::instance().isLoggedIn());
        const Copies neverShownOut = copiesInMemory(neverShown);
        const Copies passwordOut = copiesInMemory(password);
        program.loginWindow().close();

        // What the lock leaves, for the person who reads the log.
        const auto told = [](const Copies& copies) {
            return QStringLiteral("%1 (%2 beneath other threads' frames)").arg(copies.elsewhere).arg(copies.otherStacks);
        };
        qInfo("copies in memory: the column no window shows: %s open, %s locked, %s logged out; the shown password: "
              "%s open, %s locked, %s logged out",
              qPrintable(told(neverShownOpen)), qPrintable(told(neverShownLocked)), qPrintable(told(neverShownOut)),
              qPrintable(told(passwordOpen)), qPrintable(told(passwordLocked)), qPrintable(told(passwordOut)));
        QCOMPARE(neverShownLocked.elsewhere, 0);
        QCOMPARE(neverShownOut.elsewhere, 0);
    }
};

QTEST_MAIN(TestSecretsInMemory)
#include "tst_secretsinmemory.moc"
