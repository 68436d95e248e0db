#pragma once
// ktn-cli run as a script runs it, for the tests of tests/cli (which name the program in KTN_CLI):
// a data root and a settings folder of the test's own, the child without a controlling terminal
// (as under cron) and without a display unless a test gives it one, its input written and closed,
// its exit code and both outputs kept whole.

#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "platform/Paths.h"
#include "support/SessionRecords.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// A pseudo-terminal a child takes as its controlling terminal (start() with asControlling()),
// and everything the child showed on it.
class PseudoTerminal {
public:
    PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            name_ = ::ptsname(master_);
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return !name_.isEmpty(); }
    std::function<void()> asControlling() const
    {
        return [terminal = name_] {
            ::setsid();
            const int fd = ::open(terminal.constData(), O_RDWR);
            ::ioctl(fd, TIOCSCTTY, 0);
        };
    }
    // What the child has shown so far, read without waiting.
    const QByteArray& shown()
    {
        pollfd ready{master_, POLLIN, 0};
        char bytes[256];
        while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
            const ssize_t n = ::read(master_, bytes, sizeof bytes);
            if (n <= 0)
                break;
            shown_.append(bytes, n);
        }
        return shown_;
    }
    // Whether what is typed is echoed (a program that turned the echo off has put it back).
    bool echoes() const
    {
        termios now{};
        return ::tcgetattr(master_, &now) == 0 && (now.c_lflag & ECHO);
    }
    bool type(const QByteArray& keys)
    {
        return ::write(master_, keys.constData(), std::size_t(keys.size())) == keys.size();
    }

private:
    int master_;
    QByteArray name_;
    QByteArray shown_;
};

class CliRunner {
public:
    // A fresh data root whose accounts are made at the program's own cost (the child derives keys
    // at it); the caller then makes its accounts and records in process and calls closeSession().
    void setUp()
    {
        const crypto::Cost programCost = crypto::currentCost();
        env_ = std::make_unique<TestEnvironment>();
        configHome_ = env_->dataRoot() + "/../xdg";
        platform::Paths::setConfigFolder(configHome_ + "/vtktn");
        crypto::useTestCost(programCost);
    }
    void tearDown() { env_.reset(); }

    // setUp(), then the accounts the tests run as: budi (password "rahasia"), logged in here with
    // one social-network record "Kawan Lama" (password "sandi-rahasia-1"), and ani ("kunci-ani").
    void setUpAccounts()
    {
        setUp();
        env_->createAccount(QStringLiteral("budi"), QStringLiteral("rahasia"));
        env_->createAccount(QStringLiteral("ani"), QStringLiteral("kunci-ani"));
        QVERIFY(env_->logIn(QStringLiteral("budi"), QStringLiteral("rahasia")));
        addSocialRecord(QStringLiteral("Kawan Lama"), QStringLiteral("sandi-rahasia-1"));
    }

    TestEnvironment& env() { return *env_; }
    QString configHome() const { return configHome_; }

    // What every verb's help ends with, in Indonesian (0) or English (1).
    static QString commonHelp(int language)
    {
        if (language == 0)
            return QStringLiteral("Opsi umum:\n"
                                  "  --user NAME           nama pengguna akun (bila tidak: yang diingat oleh login)\n"
                                  "  --data-root DIR       folder basis data\n"
                                  "  --password-fd N       baca password login dari deskriptor N (satu baris)\n"
                                  "  --json                satu dokumen JSON pada keluaran standar\n"
                                  "  --language id|en      bahasa keluaran\n"
                                  "  --help                tampilkan bantuan ini\n"
                                  "\n"
                                  "Kode keluar: 0 selesai, 1 ditolak atau gagal, 2 pemakaian salah.\n");
        return QStringLiteral("Common options:\n"
                              "  --user NAME           the account's user name (else the one the login remembers)\n"
                              "  --data-root DIR       the folder of the databases\n"
                              "  --password-fd N       read the login password from descriptor N (one line)\n"
                              "  --json                one JSON document on standard output\n"
                              "  --language id|en      the language of the output\n"
                              "  --help                show this help\n"
                              "\n"
                              "Exit codes: 0 done, 1 refused or failed, 2 usage.\n");
    }

    // Lets the child open the databases: the test's own session lets go of them.
    static void closeSession()
    {
        core::UserConnection().close();
        core::DataLoginConnection().close();
        core::LoginConnection().close();
        core::Session::instance().logOut();
    }

    static void withoutTerminal() { ::setsid(); }

    // The arguments with budi's login read from descriptor 0.
    static QStringList withLogin(QStringList arguments, const QString& user = QStringLiteral("budi"))
    {
        return arguments << QStringLiteral("--user") << user << QStringLiteral("--password-fd") << QStringLiteral("0");
    }

    // Started and left running; `environment` is added to (or, with an empty value, removed
    // from) the child's.
    std::unique_ptr<QProcess> start(const QStringList& arguments, std::function<void()> inChild = withoutTerminal,
                                    const QStringList& unset = {}, const QHash<QString, QString>& environment = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment child = QProcessEnvironment::systemEnvironment();
        for (const QString& name : unset)
            child.remove(name);
        child.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome_);
        child.remove(QStringLiteral("DISPLAY"));
        child.remove(QStringLiteral("WAYLAND_DISPLAY"));
        for (auto it = environment.begin(); it != environment.end(); ++it)
            if (it.value().isEmpty())
                child.remove(it.key());
            else
                child.insert(it.key(), it.value());
        p->setProcessEnvironment(child);
        p->setChildProcessModifier(inChild);
        p->start(QStringLiteral(KTN_CLI), arguments);
        return p;
    }

    CliRun run(const QStringList& arguments, const QByteArray& input = {},
               const QHash<QString, QString>& environment = {})
    {
        std::unique_ptr<QProcess> p = start(arguments, withoutTerminal, {}, environment);
        if (!p->waitForStarted())
            return {};
        p->write(input);
        p->closeWriteChannel();
        p->waitForFinished(120000);
        return {p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()),
                QString::fromUtf8(p->readAllStandardError())};
    }

    // The run's --json document; its refusal is warned about.
    QJsonObject runJson(const QStringList& arguments, const QByteArray& input = "rahasia\n")
    {
        const CliRun r = run(arguments, input);
        if (r.code != 0)
            qWarning("%s", qPrintable(r.err));
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    static QByteArray readProc(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    std::unique_ptr<TestEnvironment> env_;
    QString configHome_;
};

} // namespace testsupport
