// The bridge as the browser's host meets it: a real socket in the test's runtime folder, a client
// speaking frames, the session's lock and log-out, the pairing window and the list of paired
// browsers driven by their buttons.

#include "browser/BrowserBridge.h"
#include "browser/FormBrowser.h"
#include "browser/FormPasangkanBrowser.h"
#include "common/SessionLock.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "crypto/PairChannel.h"
#include "crypto/Secrets.h"
#include "db/BrowserPairs.h"
#include "main/FORM_UTAMA.h"
#include "support/AnotherUser.h"
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/SessionRecords.h"
#include "support/TestEnvironment.h"
#include "wire/BridgeSocket.h"
#include "wire/MessageFrames.h"

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using browser::BrowserBridge;
using browser::FormPasangkanBrowser;
using Icon = platform::MessageBox::Icon;

namespace {

const QString kUser = QStringLiteral("budiman");
const QString kPassword = QStringLiteral("rahasia-1");
const QString kBrowserName = QStringLiteral("Chromium di laptop");

// The host's end of one connection: frames written, frames read as they come.
class Client {
public:
    Client() { socket_.connectToServer(wire::bridgeSocketPath()); }
    bool connected() { return socket_.state() == QLocalSocket::ConnectedState || socket_.waitForConnected(1000); }
    void send(const QJsonObject& message) { sendBytes(*wire::frame(message)); }
    void sendBytes(const QByteArray& bytes)
    {
        socket_.write(bytes);
        socket_.flush();
    }
    // The next message, while the event loop runs; none when none came in time or the socket closed.
    std::optional<QJsonObject> next()
    {
        static_cast<void>(QTest::qWaitFor([this] { return pull() || closed(); }, 3000));
        pull();
        if (got_.isEmpty())
            return std::nullopt;
        return got_.takeFirst();
    }
    bool closed() const { return socket_.state() == QLocalSocket::UnconnectedState; }
    // Whether the bridge closed the connection (what it sent before is still read).
    bool closedByBridge()
    {
        return QTest::qWaitFor([this] {
            pull();
            return closed();
        });
    }

private:
    bool pull()
    {
        for (const wire::FrameReader::Read& read : reader_.take(socket_.readAll()))
            if (read.message)
                got_ << *read.message;
        return !got_.isEmpty();
    }
    QLocalSocket socket_;
    wire::FrameReader reader_;
    QList<QJsonObject> got_;
};

QString b64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray unb64(const QJsonValue& value)
{
    return QByteArray::fromBase64(value.toString().toLatin1());
}

// The browser's side of a pair: its key pair, and once paired the pair's id and this
// connection's key with the numbers used each way.
struct BrowserSide {
    crypto::PairKeys keys = crypto::newPairKeys();
    QByteArray session;
    QByteArray ktnPublic;
    QString code;
    QString pairId;
    crypto::GuardedBytes sessionKey;
    quint64 sent = 0;
};

// The pair's key as the extension computes it: X25519 of its own secret and ktn's public key.
crypto::GuardedBytes browserPairKey(const BrowserSide& side)
{
    unsigned char shared[crypto_scalarmult_BYTES];
    if (crypto_scalarmult(shared, side.keys.secret.data(),
                          reinterpret_cast<const unsigned char*>(side.ktnPublic.constData())) != 0)
        return {};
    crypto::GuardedBytes key = crypto::hkdfSha256(QByteArrayLiteral("ktn browser pair 1"), shared, sizeof shared,
                                                  side.keys.publicKey + side.ktnPublic, 32);
    sodium_memzero(shared, sizeof shared);
    return key;
}

class TestBrowserBridge : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;

    // The account logged in and its main window shown: the bridge starts with the session.
    main_window::FORM_UTAMA* openSession(int language = 0)
    {
        BrowserBridge::instance();
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        return loggedIn->open(language, kUser, kPassword);
    }

    static void unlock()
    {
        crypto::RecordKey key;
        QVERIFY(crypto::passwordTakes(core::Session::instance().passwordHash(), kPassword, &key));
        common::SessionLock::unlock(std::move(key));
    }

    // The hello every connection gets first, unasked; its session kept.
    static bool greeted(Client& client, BrowserSide* side = nullptr)
    {
        const std::optional<QJsonObject> hello = client.next();
        if (!hello || hello->value("type") != "hello" || hello->value("v") != 1)
            return false;
        if (side)
            side->session = unb64(hello->value("session"));
        return unb64(hello->value("session")).size() == crypto::kSessionIdBytes;
    }

    // The pairing up to ktn's question: the commitment, the browser's key, the reveal checked
    // against the commitment and the code it makes; false when any step went otherwise.
    static bool askToPair(Client& client, BrowserSide& side)
    {
        client.send({{"type", "pair-begin"}, {"name", kBrowserName}});
        const std::optional<QJsonObject> commit = client.next();
        if (!commit || commit->value("type") != "pair-commit")
            return false;
        const QString pairing = commit->value("pairing").toString();
        client.send({{"type", "pair-key"}, {"pairing", pairing}, {"publicKey", b64(side.keys.publicKey)}});
        const std::optional<QJsonObject> reveal = client.next();
        if (!reveal || reveal->value("type") != "pair-reveal")
            return false;
        side.ktnPublic = unb64(reveal->value("publicKey"));
        const QByteArray nonce = unb64(reveal->value("nonce"));
        if (crypto::pairCommitment(side.ktnPublic, nonce) != unb64(commit->value("commitment")))
            return false;
        side.code = crypto::pairCode(side.ktnPublic, side.keys.publicKey, nonce);
        return true;
    }

    // The pairing window once it stands.
    static FormPasangkanBrowser* pairingWindow()
    {
        static_cast<void>(QTest::qWaitFor([] { return testsupport::topLevel<FormPasangkanBrowser>() != nullptr; }));
        return testsupport::topLevel<FormPasangkanBrowser>();
    }

    // Pairs through the window's "Pasangkan"; false when any step went otherwise.
    static bool pair(Client& client, BrowserSide& side)
    {
        FormPasangkanBrowser* window = askToPair(client, side) ? pairingWindow() : nullptr;
        if (!window)
            return false;
        window->findChild<QPushButton*>("cmPasangkan")->click();
        const std::optional<QJsonObject> paired = client.next();
        if (!paired || paired->value("type") != "paired")
            return false;
        side.pairId = paired->value("pair").toString();
        const crypto::GuardedBytes pairKey = browserPairKey(side);
        side.sessionKey = crypto::sessionKey(pairKey, side.session);
        return !side.pairId.isEmpty();
    }

    // A sealed request and its opened answer; none when no sealed answer came.
    static std::optional<QJsonObject> request(Client& client, BrowserSide& side, QJsonObject clear)
    {
        clear.insert("id", qint64(++side.sent));
        const QByteArray sealed = crypto::sealMessage(side.sessionKey, crypto::Direction::FromBrowser, side.sent,
                                                      side.pairId, QJsonDocument(clear).toJson(QJsonDocument::Compact));
        client.send({{"type", "msg"},
                     {"pair", side.pairId},
                     {"session", b64(side.session)},
                     {"n", qint64(side.sent)},
                     {"data", b64(sealed)}});
        const std::optional<QJsonObject> answer = client.next();
        if (!answer || answer->value("type") != "msg")
            return answer;
        const std::optional<QByteArray> opened =
            crypto::openMessage(side.sessionKey, crypto::Direction::FromKtn, quint64(answer->value("n").toInteger()),
                                side.pairId, unb64(answer->value("data")));
        if (!opened)
            return std::nullopt;
        return QJsonDocument::fromJson(*opened).object();
    }

    static bool socketThere() { return QFileInfo(wire::bridgeSocketPath()).exists(); }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        if (!crypto::aeadAvailable())
            QSKIP("this processor has no AES-GCM: the bridge stays off");
    }
    void cleanup()
    {
        loggedIn.reset();
        env.reset();
    }

    // Every connection is greeted at once, each under a session of its own, two at a time.
    void eachConnectionIsGreeted()
    {
        QVERIFY(openSession());
        QVERIFY(BrowserBridge::instance().isListening());
        QCOMPARE(QFileInfo(wire::bridgeSocketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
        Client first;
        Client second;
        QVERIFY(first.connected() && second.connected());
        BrowserSide a;
        BrowserSide b;
        QVERIFY(greeted(first, &a));
        QVERIFY(greeted(second, &b));
        QVERIFY(a.session != b.session);
        QCOMPARE(BrowserBridge::instance().connectionCount(), 2);
        // The hello again when asked for it, under the same session.
        first.send({{"type", "hello"}});
        BrowserSide again;
        QVERIFY(greeted(first, &again));
        QCOMPARE(again.session, a.session);
    }

    // The person's answer in the pairing window reaches the browser; only an approved pair is kept
    // (its name in the list and the history), and only it gets a sealed request answered.
    void thePairingIsAnsweredInTheWindow_data()
    {
        QTest::addColumn<QString>("button"); // the window's button; empty: its close; or a scripted answer
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("pair") << "cmPasangkan"
                              << "paired" << QStringList{kBrowserName}
                              << QStringList{"Browser dipasangkan: Chromium di laptop"};
        QTest::newRow("decline") << "cmTolak"
                                 << "pair-declined" << QStringList() << QStringList();
        QTest::newRow("close") << ""
                               << "pair-declined" << QStringList() << QStringList();
        // What the end-to-end tests answer with, in place of a person.
        QTest::newRow("scripted yes") << "scripted yes"
                                      << "paired" << QStringList{kBrowserName}
                                      << QStringList{"Browser dipasangkan: Chromium di laptop"};
        QTest::newRow("scripted no") << "scripted no"
                                     << "pair-declined" << QStringList() << QStringList();
    }
    void thePairingIsAnsweredInTheWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(QStringList, pairs);
        QFETCH(QStringList, history);
        QVERIFY(openSession());
        Client client;
        QVERIFY(client.connected());
        BrowserSide side;
        QVERIFY(greeted(client, &side));
        QStringList asked; // what the script was asked: the name and the code
        if (button.startsWith("scripted"))
            browser::testing::setPairingAnswer([&asked, button](const QString& name, const QString& code) {
                asked << name << code;
                return button == "scripted yes";
            });
        QVERIFY(askToPair(client, side));
        if (button.startsWith("scripted")) {
            QCOMPARE(asked, QStringList({kBrowserName, side.code}));
        } else {
            FormPasangkanBrowser* window = pairingWindow();
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), "Pasangkan Browser");
            QCOMPARE(window->findChild<QLabel*>("LabelBrowser")->text(), "Browser: Chromium di laptop");
            QCOMPARE(window->findChild<QLabel*>("LabelKode")->text(), side.code.left(3) + " " + side.code.mid(3));
            if (button.isEmpty())
                window->close();
            else
                window->findChild<QPushButton*>(button)->click();
        }
        const std::optional<QJsonObject> answered = client.next();
        QVERIFY(answered);
        QCOMPARE(answered->value("type").toString(), answer);
        QTRY_VERIFY(!testsupport::topLevel<FormPasangkanBrowser>());

        QStringList kept;
        for (const db::BrowserPairListing& listed : BrowserBridge::instance().pairs())
            kept << listed.name;
        QCOMPARE(kept, pairs);
        QStringList written = testsupport::historyTexts(*env, loggedIn->account().databasePath);
        written.removeIf([](const QString& text) { return !text.startsWith("Browser"); });
        QCOMPARE(written, history);
        if (answer != "paired")
            return;
        side.pairId = answered->value("pair").toString();
        side.sessionKey = crypto::sessionKey(browserPairKey(side), side.session);
        const std::optional<QJsonObject> status = request(client, side, {{"op", "status"}});
        QVERIFY(status);
        QCOMPARE(*status, QJsonObject({{"id", 1}, {"state", "unlocked"}}));
        // The use is kept for the list of paired browsers.
        QCOMPARE(BrowserBridge::instance().pairs().front().lastUsed, testsupport::TestEnvironment::fixedNow().toUTC());
    }

    // The lock and the log-out close every connection (a question standing is declined first),
    // stop listening and remove the socket; the unlock listens again.
    void theSessionsEndStopsTheBridge_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::newRow("the lock") << true;
        QTest::newRow("the log-out") << false;
    }
    void theSessionsEndStopsTheBridge()
    {
        QFETCH(bool, lock);
        main_window::FORM_UTAMA* main = openSession();
        QVERIFY(main);
        Client asking;
        Client idle;
        QVERIFY(asking.connected() && idle.connected());
        BrowserSide side;
        QVERIFY(greeted(asking, &side));
        QVERIFY(greeted(idle));
        QVERIFY(askToPair(asking, side));
        QVERIFY(pairingWindow());
        if (lock) {
            common::SessionLock::request();
            QVERIFY(core::Session::instance().isLocked());
        } else {
            main->logOutNow();
            for (int step = 1; step < 100 && core::Session::instance().isLoggedIn(); ++step)
                main->TimerProgress_Timer();
            QVERIFY(!core::Session::instance().isLoggedIn());
        }
        const std::optional<QJsonObject> declined = asking.next();
        QVERIFY(declined);
        QCOMPARE(declined->value("type").toString(), "pair-declined");
        QVERIFY(asking.closedByBridge());
        QVERIFY(idle.closedByBridge());
        QVERIFY(!testsupport::topLevel<FormPasangkanBrowser>());
        QVERIFY(!BrowserBridge::instance().isListening());
        QVERIFY(!socketThere());
        QVERIFY(!Client().connected());
        if (!lock)
            return;
        unlock();
        QVERIFY(BrowserBridge::instance().isListening());
        Client after;
        QVERIFY(after.connected());
        QVERIFY(greeted(after));
    }

    // What stands at the socket's path: a socket left by a ktn that ended is replaced; a file, a
    // link or a ktn that still listens there is left alone, and the bridge says why it is off.
    void whatStandsAtThePath_data()
    {
        QTest::addColumn<QString>("standing"); // "socket", "file", "link"
        QTest::addColumn<bool>("listens");
        QTest::addColumn<QString>("state"); // %1: the socket's path
        QTest::newRow("a stale socket") << "socket" << true << "Jembatan browser mendengarkan di %1.";
        QTest::newRow("a file") << "file" << false
                                << "Jembatan browser mati: %1 bukan soket, jadi dibiarkan apa adanya.";
        QTest::newRow("a link") << "link" << false
                                << "Jembatan browser mati: %1 bukan soket, jadi dibiarkan apa adanya.";
    }
    void whatStandsAtThePath()
    {
        QFETCH(QString, standing);
        QFETCH(bool, listens);
        QFETCH(QString, state);
        QString why;
        QVERIFY2(wire::prepareBridgeFolder(&why), qPrintable(why));
        const QString path = wire::bridgeSocketPath();
        const QString target = env->dataRoot() + "/elsewhere";
        if (standing == "socket") {
            // Bound and closed: the file stays with nobody listening.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        } else {
            QFile file(standing == "file" ? path : target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
            file.close();
            if (standing == "link")
                QVERIFY(QFile::link(target, path));
        }
        QVERIFY(openSession());
        QCOMPARE(BrowserBridge::instance().isListening(), listens);
        QCOMPARE(BrowserBridge::instance().state().in(0), state.arg(path));
        if (listens) {
            Client client;
            QVERIFY(client.connected());
            QVERIFY(greeted(client));
            return;
        }
        QCOMPARE(QFileInfo(path).isSymLink(), standing == "link");
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), "kept");
        // No box at the session's start: the environment fails any box nobody expected.
    }

    // A second ktn of the same user finds the first listening and leaves its socket alone.
    void aKtnListeningThereIsLeftAlone()
    {
        QVERIFY(openSession());
        QVERIFY(BrowserBridge::instance().isListening());
        BrowserBridge::instance().stop();
        QLocalServer other;
        QVERIFY(other.listen(wire::bridgeSocketPath()));
        BrowserBridge::instance().listen();
        QVERIFY(!BrowserBridge::instance().isListening());
        QCOMPARE(BrowserBridge::instance().state().in(1),
                 QString("The browser bridge is off: another ktn of this user already listens at %1.")
                     .arg(wire::bridgeSocketPath()));
        QVERIFY(other.isListening());
        QVERIFY(socketThere());
    }

    // A process of another user is closed before anything is said to it. The child connects as
    // nobody, through the private folder by a file-system id that stays ours.
    void anotherUsersProcessIsClosedAtOnce()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run a process of another user here");
        QVERIFY(openSession());
        QVERIFY(testsupport::closedUnheardAsNobody(wire::bridgeSocketPath()));
        QCOMPARE(BrowserBridge::instance().connectionCount(), 0);
    }

    // A length beyond the bound ends the connection: what follows could not be framed.
    void aFrameTooLongEndsTheConnection()
    {
        QVERIFY(openSession());
        Client client;
        QVERIFY(client.connected());
        QVERIFY(greeted(client));
        const quint32 length = quint32(wire::kMaxMessageBytes + 1);
        client.sendBytes(QByteArray(reinterpret_cast<const char*>(&length), sizeof length));
        QVERIFY(client.closedByBridge());
        QCOMPARE(BrowserBridge::instance().connectionCount(), 0);
    }

    // "Putuskan" in the list of paired browsers asks, removes the pair and closes its connection;
    // the browser's next message is told it is no longer paired.
    void unpairRemovesThePair()
    {
        QVERIFY(openSession());
        Client client;
        QVERIFY(client.connected());
        BrowserSide side;
        QVERIFY(greeted(client, &side));
        QVERIFY(pair(client, side));
        Client other; // another browser's connection stays
        QVERIFY(other.connected());
        QVERIFY(greeted(other));

        browser::FormBrowser window(loggedIn->window());
        QCOMPARE(window.findChild<QTableView*>("listBrowser")->model()->rowCount(), 1);
        QCOMPARE(window.findChild<QTableView*>("listBrowser")->model()->index(0, 0).data().toString(), kBrowserName);
        env->expectBox(Icon::Question, "Browser", platform::MessageBox::Yes,
                       "Putuskan \"Chromium di laptop\"?\nBrowser itu tidak dapat lagi mengisi dari ktn sampai "
                       "dipasangkan lagi.");
        window.findChild<QPushButton*>("cmPutuskan")->click();
        QCOMPARE(window.findChild<QTableView*>("listBrowser")->model()->rowCount(), 0);
        QVERIFY(!window.findChild<QPushButton*>("cmPutuskan")->isEnabled());
        QVERIFY(client.closedByBridge());
        QCOMPARE(BrowserBridge::instance().connectionCount(), 1);
        QStringList written = testsupport::historyTexts(*env, loggedIn->account().databasePath);
        written.removeIf([](const QString& text) { return !text.startsWith("Browser"); });
        QCOMPARE(written,
                 QStringList({"Browser dipasangkan: Chromium di laptop", "Browser diputuskan: Chromium di laptop"}));

        Client again;
        QVERIFY(again.connected());
        QVERIFY(greeted(again, &side));
        side.sessionKey = crypto::sessionKey(browserPairKey(side), side.session);
        side.sent = 0;
        const std::optional<QJsonObject> answer = request(again, side, {{"op", "status"}});
        QVERIFY(answer);
        QCOMPARE(*answer, QJsonObject({{"type", "unpaired"}, {"pair", side.pairId}}));
    }

    // A pairing asked while the list of paired browsers stands (modal, from the settings) is asked
    // over it, where the person can answer, and the pair shows in the list at once.
    void aPairingShowsInTheListStanding()
    {
        QVERIFY(openSession());
        Client client;
        QVERIFY(client.connected());
        BrowserSide side;
        QVERIFY(greeted(client, &side));
        QStringList listed;
        QWidget* owner = nullptr;
        env->runOnNextModal([&](QWidget* modal) {
            QVERIFY(askToPair(client, side));
            FormPasangkanBrowser* asking = pairingWindow();
            QVERIFY(asking);
            owner = asking->parentWidget() == modal ? modal : nullptr;
            asking->findChild<QPushButton*>("cmPasangkan")->click();
            const std::optional<QJsonObject> paired = client.next();
            QVERIFY(paired && paired->value("type") == "paired");
            const auto* list = modal->findChild<QTableView*>("listBrowser");
            for (int row = 0; row < list->model()->rowCount(); ++row)
                listed << list->model()->index(row, 0).data().toString();
            static_cast<QDialog*>(modal)->reject();
        });
        browser::FormBrowser::showWindow(loggedIn->window());
        QVERIFY(owner);
        QCOMPARE(listed, QStringList{kBrowserName});
    }

    // The windows' texts in both languages.
    void theWindowsSpeakBothLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("pairing"); // title, the sentence, the two buttons
        QTest::addColumn<QStringList>("list");    // title, the list's caption, the two buttons, the state
        QTest::addColumn<QStringList>("row");     // a pair's name, when paired, when last used
        QTest::newRow("Indonesian")
            << 0
            << QStringList{"Pasangkan Browser",
                           "Periksa bahwa kode yang sama tampil di jendela ktn pada browser itu. Pasangkan hanya jika "
                           "kodenya sama dan Anda sendiri yang meminta pemasangan ini.",
                           "&Pasangkan", "&Tolak"}
            << QStringList{"Browser", "Browser yang dipasangkan", "P&utuskan", "&Tutup",
                           "Jembatan browser mendengarkan di %1."}
            << QStringList{"Chromium di laptop", "17 Des 2026 10:20", "belum pernah"};
        QTest::newRow("English")
            << 1
            << QStringList{"Pair a Browser",
                           "Check that the same code shows in ktn's popup in that browser. Pair "
                           "only when the code is the same and you asked for this pairing yourself.",
                           "&Pair", "&Decline"}
            << QStringList{"Browser", "Paired browsers", "&Unpair", "&Close", "The browser bridge listens at %1."}
            << QStringList{"Chromium di laptop", "17 Dec 2026 10:20", "never"};
    }
    void theWindowsSpeakBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QStringList, pairing);
        QFETCH(QStringList, list);
        QFETCH(QStringList, row);
        QVERIFY(openSession(language));
        bool answered = false;
        bool pairs = true;
        {
            FormPasangkanBrowser asking(loggedIn->window(), kBrowserName, "042137", [&](bool yes) {
                answered = true;
                pairs = yes;
            });
            QCOMPARE(QStringList({asking.windowTitle(), asking.findChild<QLabel*>("LabelPeriksa")->text(),
                                  asking.findChild<QPushButton*>("cmPasangkan")->text(),
                                  asking.findChild<QPushButton*>("cmTolak")->text()}),
                     pairing);
            QCOMPARE(asking.findChild<QLabel*>("LabelKode")->text(), "042 137");
            QCOMPARE(
                QAccessible::queryAccessibleInterface(asking.findChild<QLabel*>("LabelKode"))->text(QAccessible::Name),
                language == 0 ? "Kode pemasangan: 042 137" : "Pairing code: 042 137");
            asking.show();
            QVERIFY(QTest::qWaitForWindowExposed(&asking));
            QVERIFY(testsupport::saveShot(&asking, language == 0 ? "pairing-window-id" : "pairing-window-en"));
        }
        // A window that went unanswered declined.
        QVERIFY(answered);
        QVERIFY(!pairs);

        const crypto::PairKeys own = crypto::newPairKeys();
        db::addBrowserPair(core::UserConnection(), kBrowserName, crypto::newPairKeys().publicKey, own.secret,
                           testsupport::TestEnvironment::fixedNow().toUTC());
        browser::FormBrowser window(loggedIn->window());
        const QAbstractItemModel* rows = window.findChild<QTableView*>("listBrowser")->model();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(QStringList({rows->index(0, 0).data().toString(), rows->index(0, 1).data().toString(),
                              rows->index(0, 2).data().toString()}),
                 row);
        QCOMPARE(
            QStringList({rows->headerData(0, Qt::Horizontal).toString(), rows->headerData(1, Qt::Horizontal).toString(),
                         rows->headerData(2, Qt::Horizontal).toString()}),
            language == 0 ? QStringList({"Nama", "Dipasangkan", "Terakhir dipakai"})
                          : QStringList({"Name", "Paired", "Last used"}));
        QCOMPARE(QStringList({window.windowTitle(), window.findChild<QLabel*>("LabelDaftar")->text(),
                              window.findChild<QPushButton*>("cmPutuskan")->text(),
                              window.findChild<QPushButton*>("cmTutup")->text(),
                              window.findChild<QLabel*>("LabelStatus")->text()}),
                 QStringList(list.mid(0, 4)) << list[4].arg(wire::bridgeSocketPath()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(testsupport::saveShot(&window, language == 0 ? "browser-window-id" : "browser-window-en"));
    }
};

} // namespace

QTEST_MAIN(TestBrowserBridge)
#include "tst_browserbridge.moc"
