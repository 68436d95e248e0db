// ktn-cli clip on an X display of the test's own: the copy it holds, cleared at its timeout and at
// the signals that end a terminal's program, left alone once another program copied; no display
// and no running ktn, a refusal; a running ktn of the same account, unlocked, takes the copy into
// its own clipboard guard instead.
//
// The clipboard is read by this test's own application on the X11 platform under a virtual X
// server of its own (xvfb-run, Debian package xvfb: see main() below), so the test never touches
// the clipboard of a desktop it may run on. The running ktn is this test process too: its main
// window for budi and the session services it starts, with their sockets in the test's runtime
// folder. Its copies are on the same display, so the copy that landed there is told apart by who
// owns the clipboard (ownsClipboard: this process, not the child).

#include "browser/ClipboardHandOver.h"
#include "common/SessionLock.h"
#include "core/Connections.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/RecordStore.h"
#include "db/TwoFactor.h"
#include "support/AnotherUser.h"
#include "support/CliRunner.h"
#include "support/LoggedInMainWindow.h"
#include "support/RunAgainUnder.h"
#include "support/SessionRecords.h"
#include "support/WrittenExtras.h"
#include "wire/BridgeSocket.h"
#include "wire/CopyHandOver.h"
#include "wire/MessageFrames.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QMimeData>
#include <QRegularExpression>

#include <csignal>

namespace {

using Run = testsupport::CliRun;

const QString kSecret = QStringLiteral("sandi-rahasia-1");
const QString kCopiedFor600 =
    QStringLiteral("Copied to the clipboard; cleared after 600 s, or sooner at Ctrl+C.\n");
const QString kCleared = QStringLiteral("Cleared from the clipboard.\n");
const QString kHandedOver =
    QStringLiteral("Handed to the running ktn, which clears it from the clipboard as its settings say.\n");

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

QString clipboardText()
{
    const QMimeData* data = clipboard()->mimeData();
    return data && data->hasText() ? data->text() : QString();
}

class TestCliClip : public QObject {
    Q_OBJECT

    testsupport::CliRunner cli_;

    // The child on this display.
    QHash<QString, QString> display() const { return {{"DISPLAY", qEnvironmentVariable("DISPLAY")}}; }

    // ktn-cli clip started with budi's password on its input (or another account's).
    std::unique_ptr<QProcess> startClip(const QStringList& arguments, const QString& user = "budi",
                                        const QByteArray& password = "rahasia\n")
    {
        std::unique_ptr<QProcess> p =
            cli_.start(testsupport::CliRunner::withLogin(QStringList{"clip"} << arguments, user),
                       testsupport::CliRunner::withoutTerminal, {}, display());
        if (!p->waitForStarted())
            return nullptr;
        p->write(password);
        p->closeWriteChannel();
        return p;
    }

    // What the child wrote once it ended of itself; this process's event loop runs meanwhile, as
    // the child may ask it for the clipboard it holds or for a copy.
    static Run ended(QProcess& p)
    {
        const bool done = QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 60000);
        if (!done)
            p.kill();
        const bool itself = done && p.exitStatus() == QProcess::NormalExit;
        return {itself ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // budi's running ktn: logged in, its main window shown, its session services started.
    std::unique_ptr<testsupport::LoggedInMainWindow> runningKtn()
    {
        browser::ClipboardHandOver::instance();
        auto ktn = std::make_unique<testsupport::LoggedInMainWindow>(cli_.env());
        if (!ktn->enter(0, "budi", "rahasia") || !ktn->show("budi"))
            return nullptr;
        return ktn;
    }


private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        cli_.setUp();
        cli_.env().createAccount("budi", "rahasia");
        cli_.env().createAccount("ani", "kunci-ani");
        QVERIFY(cli_.env().logIn("budi", "rahasia"));
        testsupport::addSocialRecord("Kawan Lama", kSecret);
        testsupport::addSocialRecord("Teman Kantor", "sandi-2");
        // Fields of its own: a secret one, and one named as a column is.
        testsupport::writeExtras(core::UserConnection(), "tbJejaringSosial", 2,
                                 {{"PIN", "4321", true, {}}, {"Nama_Jejaring", "nama-isian", false, {}}});
        {
            db::RecordStore store(core::UserConnection());
            db::setTwoFactorSecret(core::UserConnection(), store.idOf("tbJejaringSosial", 1),
                                   "otpauth://totp/Kawan?secret=JBSWY3DPEHPK3PXP");
        }
        testsupport::CliRunner::closeSession();
        QVERIFY(cli_.env().logIn("ani", "kunci-ani"));
        testsupport::addSocialRecord("Kawan Ani", "sandi-ani");
        testsupport::CliRunner::closeSession();
    }

    void init() { clipboard()->clear(); }

    // What a running ktn of a case left: its copy, its services, its session.
    void cleanup()
    {
        core::SecretClipboard::forget();
        core::resetSessionServices();
        testsupport::CliRunner::closeSession();
    }

    void cleanupTestCase() { cli_.tearDown(); }

    // The copy is on the clipboard, marked for the clipboard managers, until the timeout or one of
    // the signals that end a program in a terminal; then it is cleared and the program ends as done.
    void clearedAtTheEnd_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signal"); // 0: none, the timeout ends it
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("out");
        QTest::newRow("timeout") << QStringList{"Kawan", "--timeout", "2", "--language", "en"} << 0 << kSecret
                                 << "Copied to the clipboard; cleared after 2 s, or sooner at Ctrl+C.\n" + kCleared;
        QTest::newRow("SIGINT") << QStringList{"Kawan", "--timeout", "600", "--language", "en"} << SIGINT << kSecret
                                << kCopiedFor600 + kCleared;
        QTest::newRow("SIGTERM") << QStringList{"Kawan", "--timeout", "600", "--language", "en"} << SIGTERM << kSecret
                                 << kCopiedFor600 + kCleared;
        QTest::newRow("SIGHUP") << QStringList{"Kawan", "--timeout", "600", "--language", "id"} << SIGHUP << kSecret
                                << QString("Disalin ke clipboard; dihapus setelah 600 detik, atau lebih awal dengan "
                                           "Ctrl+C.\nDihapus dari clipboard.\n");
        QTest::newRow("another column") << QStringList{"Kawan", "--attribute", "nama_jejaring", "--timeout", "600",
                                                       "--language", "en"}
                                        << SIGINT << QString("Kawan Lama") << kCopiedFor600 + kCleared;
        QTest::newRow("a field of its own")
            << QStringList{"Teman", "--attribute", "pin", "--timeout", "600", "--language", "en"} << SIGINT
            << QString("4321") << kCopiedFor600 + kCleared;
        QTest::newRow("a field behind a column")
            << QStringList{"Teman", "--field", "nama_jejaring", "--timeout", "600", "--language", "en"} << SIGINT
            << QString("nama-isian") << kCopiedFor600 + kCleared;
    }
    void clearedAtTheEnd()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, signal);
        QFETCH(QString, copied);
        std::unique_ptr<QProcess> p = startClip(arguments);
        QVERIFY(p);
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), copied, 30000);
        QCOMPARE(clipboard()->mimeData()->data(core::SecretClipboard::hintFormat()), QByteArray("secret"));
        QVERIFY(!clipboard()->ownsClipboard());
        if (signal != 0)
            QCOMPARE(::kill(pid_t(p->processId()), signal), 0);
        const Run r = ended(*p);
        QCOMPARE(r.err, QString());
        QTEST(r.out, "out");
        QCOMPARE(r.code, 0);
        QTRY_COMPARE(clipboardText(), QString());
    }

    // Another program's copy made while ktn-cli waits (here a second ktn-cli's) is left on the
    // clipboard: the first ends at once, saying so, and clears nothing.
    void anotherCopyIsLeftAlone()
    {
        std::unique_ptr<QProcess> first = startClip({"Kawan", "--timeout", "600", "--json"});
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), kSecret, 30000);
        std::unique_ptr<QProcess> second = startClip({"Teman", "--timeout", "600", "--language", "en"});
        QVERIFY(second);
        const Run r = ended(*first);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        const QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(shown.value("outcome").toString(), QString("replaced"));
        QCOMPARE(shown.value("heldBy").toString(), QString("ktn-cli"));
        QCOMPARE(second->state(), QProcess::Running);
        QCOMPARE(clipboardText(), QString("sandi-2"));
        QCOMPARE(::kill(pid_t(second->processId()), SIGINT), 0);
        QCOMPARE(ended(*second).out, kCopiedFor600 + kCleared);
    }

    // The --json document of a copy held to its end: the code of the record's two-factor secret, or
    // a column's value.
    void jsonShape_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("copied"); // a pattern
        QTest::addColumn<QJsonValue>("column");
        QTest::addColumn<bool>("totp");
        QTest::newRow("code") << QStringList{"Kawan", "--totp", "--timeout", "1", "--json"} << "^[0-9]{6}$"
                              << QJsonValue() << true;
        QTest::newRow("secret") << QStringList{"Kawan", "--timeout", "1", "--json"} << "^sandi-rahasia-1$"
                                << QJsonValue("Password") << false;
    }
    void jsonShape()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, copied);
        QFETCH(QJsonValue, column);
        QFETCH(bool, totp);
        std::unique_ptr<QProcess> p = startClip(arguments);
        QVERIFY(p);
        QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression(copied).match(clipboardText()).hasMatch(), 30000);
        const Run r = ended(*p);
        QCOMPARE(r.code, 0);
        const QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(shown.keys(), QStringList({"column", "heldBy", "id", "outcome", "seconds", "totp"}));
        QVERIFY2(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$")
                     .match(shown.value("id").toString())
                     .hasMatch(),
                 qPrintable(shown.value("id").toString()));
        QCOMPARE(shown.value("column"), column);
        QCOMPARE(shown.value("totp").toBool(), totp);
        QCOMPARE(shown.value("heldBy").toString(), QString("ktn-cli"));
        QCOMPARE(shown.value("outcome").toString(), QString("cleared"));
        QCOMPARE(shown.value("seconds").toInt(), 1);
        QTRY_COMPARE(clipboardText(), QString());
    }

    // What runs without copying anything: the help, the refusal without a display (and no running
    // ktn), the usage errors of the options (before the password is asked), a column or a code the
    // record does not have.
    void withoutACopy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out"); // the help up to its common options
        QTest::addColumn<QString>("err");
        QTest::newRow("help en") << QStringList{"--help", "--language", "en"} << 0
                                 << QString("Usage: ktn-cli clip RECORD [OPTIONS]\n"
                                            "\n"
                                            "Copy a record's secret (or its two-factor code) to the clipboard, then "
                                            "clear it in time.\n"
                                            "\n"
                                            "Options:\n"
                                            "  --attribute NAME      this column's or field's value (else its secret)\n"
                                            "  --field NAME          this field's value, even where a column is "
                                            "called so\n"
                                            "  --totp                the current two-factor code\n"
                                            "  --timeout S           clear after S seconds (else the security "
                                            "settings')\n")
                                 << QString();
        QTest::newRow("help id") << QStringList{"--help", "--language", "id"} << 0
                                 << QString(
                                        "Pemakaian: ktn-cli clip RECORD [OPSI]\n"
                                        "\n"
                                        "Salin rahasia data (atau kode dua faktornya) ke clipboard, lalu hapus "
                                        "setelah waktunya.\n"
                                        "\n"
                                        "Opsi:\n"
                                        "  --attribute NAME      nilai kolom atau isian ini (bila tidak: rahasianya)\n"
                                        "  --field NAME          nilai isian ini, walau ada kolom bernama sama\n"
                                        "  --totp                kode dua faktor saat ini\n"
                                        "  --timeout S           hapus setelah S detik (bila tidak: pengaturan "
                                        "keamanan)\n")
                                 << QString();
        QTest::newRow("no display en")
            << QStringList{"Kawan", "--language", "en"} << 1 << QString()
            << QString("ktn-cli: no display (DISPLAY or WAYLAND_DISPLAY) to copy to, and no running, unlocked ktn of "
                       "this account took the copy\n");
        QTest::newRow("no display id")
            << QStringList{"Kawan", "--language", "id"} << 1 << QString()
            << QString("ktn-cli: tidak ada tampilan (DISPLAY atau WAYLAND_DISPLAY) untuk clipboard, dan tidak ada ktn "
                       "yang berjalan tanpa terkunci untuk akun ini yang menerima salinannya\n");
        QTest::newRow("code and column") << QStringList{"Kawan", "--totp", "--attribute", "URL", "--language", "en"} << 2
                                         << QString()
                                         << QString("ktn-cli: --totp and --attribute cannot be given together\n");
        QTest::newRow("code and field") << QStringList{"Kawan", "--totp", "--field", "PIN", "--language", "en"} << 2
                                        << QString()
                                        << QString("ktn-cli: --totp and --field cannot be given together\n");
        QTest::newRow("column and field")
            << QStringList{"Teman", "--attribute", "URL", "--field", "PIN", "--language", "id"} << 2 << QString()
            << QString("ktn-cli: --attribute dan --field tidak dapat dipakai bersama\n");
        QTest::newRow("timeout zero") << QStringList{"Kawan", "--timeout", "0", "--language", "en"} << 2 << QString()
                                      << QString("ktn-cli: --timeout must be a number from 1 to 600\n");
        QTest::newRow("timeout words") << QStringList{"Kawan", "--timeout", "lama", "--language", "id"} << 2
                                       << QString() << QString("ktn-cli: --timeout harus angka 1 sampai 600\n");
        QTest::newRow("unknown column") << QStringList{"Kawan", "--attribute", "Warna", "--language", "en"} << 2
                                        << QString() << QString("ktn-cli: unknown column: Warna\n");
        QTest::newRow("no code") << QStringList{"Teman", "--totp", "--language", "en"} << 1 << QString()
                                 << QString("ktn-cli: this record keeps no two-factor secret\n");
    }
    void withoutACopy()
    {
        QFETCH(QStringList, arguments);
        const Run r = cli_.run(testsupport::CliRunner::withLogin(QStringList{"clip"} << arguments), "rahasia\n");
        QTEST(r.err, "err");
        QTEST(r.out.split(QRegularExpression("\n(Common options|Opsi umum):")).first(), "out");
        QTEST(r.code, "code");
        QCOMPARE(clipboardText(), QString());
    }

    // A running ktn of the same account takes the copy: it lands in that ktn's guard, the child
    // copies nothing and ends at once, even where it has no display. Another account's ktn refuses
    // it, and ktn-cli copies on its own.
    void handedToRunningKtn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("withDisplay");
        QTest::addColumn<QString>("copied"); // a pattern: what ends on the clipboard
        QTest::addColumn<bool>("handed");
        QTest::addColumn<QString>("out");
        QTest::newRow("secret") << QStringList{"Kawan", "--language", "en"} << "budi" << true << "^sandi-rahasia-1$"
                                << true << kHandedOver;
        QTest::newRow("no display") << QStringList{"Kawan", "--language", "id"} << "budi" << false
                                    << "^sandi-rahasia-1$" << true
                                    << QString("Diserahkan ke ktn yang berjalan, yang menghapusnya dari clipboard "
                                               "sesuai pengaturannya.\n");
        QTest::newRow("code") << QStringList{"Kawan", "--totp", "--language", "en"} << "budi" << true << "^[0-9]{6}$"
                              << true << kHandedOver;
        QTest::newRow("another account")
            << QStringList{"Kawan", "--timeout", "1", "--language", "en"} << "ani" << true << "^$" << false
            << "Copied to the clipboard; cleared after 1 s, or sooner at Ctrl+C.\n" + kCleared;
        // The running ktn is asked for columns alone: a field named as one would be taken for it.
        QTest::newRow("a field, copied by ktn-cli itself")
            << QStringList{"Teman", "--field", "Nama_Jejaring", "--timeout", "1", "--language", "en"} << "budi" << true
            << "^$" << false << "Copied to the clipboard; cleared after 1 s, or sooner at Ctrl+C.\n" + kCleared;
    }
    void handedToRunningKtn()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, user);
        QFETCH(bool, withDisplay);
        QFETCH(QString, copied);
        QFETCH(bool, handed);
        std::unique_ptr<testsupport::LoggedInMainWindow> ktn = runningKtn();
        QVERIFY(ktn);
        QVERIFY(QFileInfo(wire::clipboardSocketPath()).exists());
        std::unique_ptr<QProcess> p =
            cli_.start(testsupport::CliRunner::withLogin(QStringList{"clip"} << arguments, user),
                       testsupport::CliRunner::withoutTerminal, {}, withDisplay ? display() : QHash<QString, QString>{});
        QVERIFY(p->waitForStarted());
        p->write(user == "ani" ? "kunci-ani\n" : "rahasia\n");
        p->closeWriteChannel();
        const Run r = ended(*p);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QTEST(r.out, "out");
        QCOMPARE(core::SecretClipboard::instance().isPending(), handed);
        QCOMPARE(clipboard()->ownsClipboard(), handed);
        QVERIFY2(QRegularExpression(copied).match(clipboardText()).hasMatch(), qPrintable(clipboardText()));
    }

    // Each question the running ktn refuses, answered without a copy: one without the proof that its
    // sender logged in to the account (none, one under another key, one of an earlier challenge,
    // one made for another question), another account (a user name or a folder of databases that
    // is not its session's), a record it does not have, a column the record lacks, a message that
    // is no question.
    void questionsAnswered_data()
    {
        QTest::addColumn<QJsonObject>("question"); // "<id>" stands for Kawan Lama's id
        QTest::addColumn<QString>("proof");
        QTest::addColumn<QString>("answer");
        const QString root = cli_.env().dataRoot();
        const QJsonObject own{{"copy", "column"}, {"account", "budi"}, {"dataRoot", root},
                              {"record", "<id>"}, {"column", "Password"}};
        QTest::newRow("its own") << own << "right" << "copied";
        QTest::newRow("no proof") << own << "none" << "unproven";
        QTest::newRow("another key's proof") << own << "another key" << "unproven";
        QTest::newRow("an earlier challenge's proof") << own << "another challenge" << "unproven";
        QTest::newRow("another question's proof") << own << "another question" << "unproven";
        QTest::newRow("another user") << QJsonObject{{"copy", "column"}, {"account", "ani"}, {"dataRoot", root},
                                                     {"record", "<id>"}, {"column", "Password"}}
                                      << "right" << "other-account";
        QTest::newRow("another folder") << QJsonObject{{"copy", "column"}, {"account", "budi"}, {"dataRoot", root + "/x"},
                                                       {"record", "<id>"}, {"column", "Password"}}
                                        << "right" << "other-account";
        QTest::newRow("no such record")
            << QJsonObject{{"copy", "column"}, {"account", "budi"}, {"dataRoot", root},
                           {"record", "0f0e0d0c-0b0a-4908-8706-050403020100"}, {"column", "Password"}}
            << "right" << "no-record";
        QTest::newRow("no such column") << QJsonObject{{"copy", "column"}, {"account", "budi"}, {"dataRoot", root},
                                                       {"record", "<id>"}, {"column", "Warna"}}
                                        << "right" << "no-value";
        QTest::newRow("no question") << QJsonObject{{"copy", "everything"}, {"account", "budi"}} << "none"
                                     << "no-value";
    }
    void questionsAnswered()
    {
        QFETCH(QJsonObject, question);
        QFETCH(QString, proof);
        std::unique_ptr<testsupport::LoggedInMainWindow> ktn = runningKtn();
        QVERIFY(ktn);
        if (question.value("record") == QJsonValue("<id>")) {
            db::RecordStore store(core::UserConnection());
            question["record"] = store.idOf("tbJejaringSosial", 1).text();
        }
        QLocalSocket socket;
        socket.connectToServer(wire::clipboardSocketPath());
        QVERIFY(socket.waitForConnected(5000));
        wire::FrameReader reader;
        std::optional<QJsonObject> received;
        // The macro checks once more after its wait: what it checks only reads, never resets.
        const auto collect = [&] {
            for (const wire::FrameReader::Read& read : reader.take(socket.readAll()))
                if (read.message)
                    received = read.message;
            return received.has_value();
        };
        QTRY_VERIFY(collect());
        const std::optional<QByteArray> challenge = wire::readChallenge(*received);
        QVERIFY(challenge);
        if (const std::optional<wire::CopyQuestion> asked = wire::readQuestion(question); asked && proof != "none") {
            const crypto::RecordKey otherKey = crypto::RecordKey::fromBytes(QByteArray(32, 'k'));
            const crypto::RecordKey& key = proof == "another key" ? otherKey : core::Session::instance().recordKey();
            wire::CopyQuestion provenFor = *asked;
            if (proof == "another question")
                provenFor.column = "Nama_Jejaring";
            const QByteArray sum = crypto::handOverProof(
                key, proof == "another challenge" ? QByteArray(wire::kChallengeSize, 'c') : *challenge,
                wire::questionBytes(provenFor));
            question["proof"] = QString::fromLatin1(sum.toBase64());
        }
        socket.write(*wire::frame(question));
        received.reset();
        QTRY_VERIFY(collect());
        QTEST(received->value("answer").toString(), "answer");
        QCOMPARE(core::SecretClipboard::instance().isPending(), received->value("answer") == QJsonValue("copied"));
        // One question a connection.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    }

    // A process of another user gets nothing: closed before its question is read, nothing copied.
    void anotherUsersProcessIsClosedAtOnce()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run a process of another user here");
        std::unique_ptr<testsupport::LoggedInMainWindow> ktn = runningKtn();
        QVERIFY(ktn);
        db::RecordStore store(core::UserConnection());
        const wire::CopyQuestion question{"budi", cli_.env().dataRoot(), store.idOf("tbJejaringSosial", 1).text(),
                                          "Password", false, {}};
        QVERIFY(testsupport::closedUnheardAsNobody(wire::clipboardSocketPath(),
                                                   *wire::frame(wire::questionMessage(question))));
        QVERIFY(!core::SecretClipboard::instance().isPending());
    }

    // ktn-cli tells nothing to a program of another user listening where ktn would: it copies on its
    // own, whatever that program answers.
    void anotherUsersListenerIsNotAsked()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run a process of another user here");
        QString why;
        QVERIFY2(wire::prepareBridgeFolder(&why), qPrintable(why));
        const QByteArray path = QFile::encodeName(wire::clipboardSocketPath());
        const QByteArray copied = *wire::frame(wire::answerMessage(wire::CopyAnswer::Copied));
        const pid_t child = ::fork();
        if (child == 0) {
            sockaddr_un address;
            const int fd = testsupport::socketAsNobody(path, address);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
                ::_exit(4);
            for (;;) {
                const int peer = ::accept(fd, nullptr, nullptr);
                char bytes[4096];
                static_cast<void>(::read(peer, bytes, sizeof bytes));
                static_cast<void>(::send(peer, copied.constData(), std::size_t(copied.size()), MSG_NOSIGNAL));
                ::close(peer);
            }
        }
        QVERIFY(child > 0);
        const auto stopped = qScopeGuard([&] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            QFile::remove(QFile::decodeName(path));
        });
        QTRY_VERIFY(QFileInfo::exists(QFile::decodeName(path)));
        std::unique_ptr<QProcess> p = startClip({"Kawan", "--timeout", "1", "--language", "en"});
        QVERIFY(p);
        QCOMPARE(ended(*p).out, "Copied to the clipboard; cleared after 1 s, or sooner at Ctrl+C.\n" + kCleared);
    }

    // A locked ktn is not asked: its socket is gone while it is locked, and ktn-cli copies on its own.
    void goneOnceLocked()
    {
        std::unique_ptr<testsupport::LoggedInMainWindow> ktn = runningKtn();
        QVERIFY(ktn);
        QVERIFY(QFileInfo(wire::clipboardSocketPath()).exists());
        common::SessionLock::request();
        QVERIFY(core::Session::instance().isLocked());
        QVERIFY(!QFileInfo(wire::clipboardSocketPath()).exists());
        std::unique_ptr<QProcess> p = startClip({"Kawan", "--timeout", "600", "--language", "en"});
        QVERIFY(p);
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), kSecret, 30000);
        QVERIFY(!clipboard()->ownsClipboard());
        QCOMPARE(::kill(pid_t(p->processId()), SIGTERM), 0);
        QCOMPARE(ended(*p).out, kCopiedFor600 + kCleared);
    }
};

} // namespace

// The clipboard of another program is only there on a window system: the test runs itself again
// under xvfb-run, on the X11 platform.
int main(int argc, char** argv)
{
    return testsupport::execUnderOwnXServer<TestCliClip>(argc, argv);
}

#include "tst_cli_clip.moc"
