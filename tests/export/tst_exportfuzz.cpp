// Random and hostile input for the text builders of the account being created, the file they
// are written into, and the settings the export windows load: nothing crashes, every text keeps
// its shape, and a file is either written whole or left as it was.
//
// The generator is seeded; each test prints its seed, and KTN_FUZZ_SEED replays it.

#include "core/MainSettings.h"
#include "core/TextFile.h"
#include "export/AccountSummary.h"
#include "export/FormEkstrakDataKeText.h"
#include "export/FormExportDataToExcel.h"
#include "platform/SettingsStore.h"
#include "support/FuzzRandom.h"
#include "support/NewAccount.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>
#include <memory>
#include <sys/resource.h>

using testsupport::contentOf;

namespace {

// A text of the kind a hostile or careless user gives a box, or a broken file hands over.
class HostileText {
public:
    explicit HostileText(const QRandomGenerator& random) : random_(random) {}

    QString next()
    {
        switch (random_.bounded(9)) {
        case 0: return {};
        case 1: return QString(254, pick());                                   // the longest a column holds
        case 2: return QString(255, pick());                                   // one past it
        case 3: return QString(int(random_.bounded(2000, 9000)), pick());      // far past it
        case 4: return QString::fromUtf8(bytes(int(random_.bounded(1, 400)))); // not UTF-8 at all
        case 5: return breaks();
        default: return mixed(int(random_.bounded(1, 300)));
        }
    }
    QByteArray bytes(int count)
    {
        QByteArray b(count, '\0');
        for (char& c : b)
            c = char(random_.bounded(256));
        return b;
    }
    quint32 bounded(quint32 n) { return random_.bounded(n); }

private:
    QChar pick()
    {
        static const QChar kinds[] = {u'a',          u'\0',         u'\r',         u'\n',
                                      u'\t',         u'\x7f',       QChar(0x00E9), QChar(0xD800),
                                      QChar(0xDFFF), QChar(0xFEFF), QChar(0x202E), QChar(0xFFFF)};
        return kinds[random_.bounded(int(std::size(kinds)))];
    }
    QString breaks()
    {
        static const char* const pieces[] = {"\r", "\n", "\r\n", "\n\r", "\r\r\n", "x"};
        QString text;
        for (int i = int(random_.bounded(1, 30)); i > 0; --i)
            text += QLatin1String(pieces[random_.bounded(int(std::size(pieces)))]);
        return text;
    }
    QString mixed(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i) {
            switch (random_.bounded(5)) {
            case 0: text += QChar(char16_t(random_.bounded(0x20))); break;           // control characters
            case 1: text += QChar(char16_t(random_.bounded(0xD800, 0xE000))); break; // lone surrogate halves
            case 2: text += QString::fromUcs4(U"\U0001F600"); break;                 // beyond the basic plane
            default: text += QChar(char16_t(random_.bounded(0x20, 0x7F))); break;
            }
        }
        return text;
    }

    QRandomGenerator random_;
};

account_export::AccountView hostileAccount(HostileText& text, int language)
{
    account_export::AccountView view = testsupport::goodAccount(language);
    login::AccountEntry& e = view.entry;
    for (QString* field :
         {&e.userName,       &e.password,    &e.confirmation, &e.realName,   &e.birthPlace,     &e.birthDay,
          &e.birthMonth,     &e.birthYear,   &e.gender,       &e.religion,   &e.hobby,          &e.address,
          &e.phone,          &e.email,       &e.webScheme,    &e.webAddress, &e.activityStatus, &e.relationshipStatus,
          &e.secretQuestion, &e.secretAnswer})
        if (text.bounded(3) != 0)
            *field = text.next();
    return view;
}

// Every line break is CR LF: no CR without its LF, no LF without its CR.
QString bareBreakIn(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            return QStringLiteral("a CR alone at %1").arg(i);
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            return QStringLiteral("an LF alone at %1").arg(i);
    }
    return {};
}

// Limits the size of every file this process writes until it goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

} // namespace

class TestExportFuzz : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // The summary grows by prefixes to the whole text, and both texts break lines only with CR LF.
    void builders()
    {
        HostileText text{testsupport::FuzzRandom()};
        for (int round = 0; round < 300; ++round) {
            const account_export::AccountView view = hostileAccount(text, round % 2);
            const QString whole = account_export::NewAccountSummary(view);
            QString last;
            for (int tick = 1; tick <= account_export::kLastTick; ++tick) {
                const std::optional<QString> stage = account_export::summaryAtTick(view, tick);
                if (!stage)
                    continue;
                QVERIFY2(stage->startsWith(last), qPrintable(QString::number(tick)));
                QVERIFY2(whole.startsWith(*stage), qPrintable(QString::number(tick)));
                last = *stage;
            }
            QCOMPARE(last, whole);
            QCOMPARE(bareBreakIn(whole), QString());

            const QString layout = login::accountEntryLayout(view.entry, view.captions);
            QCOMPARE(bareBreakIn(layout), QString());
            QVERIFY(layout.startsWith(round % 2 ? "==============New Log In==============\r\n"
                                                : "==============Login Baru==============\r\n"));
            QVERIFY(layout.endsWith("\r\n"));
        }
    }

    // What reaches the disk is valid UTF-8 with CR LF breaks, and the file is the owner's alone.
    void writtenFiles()
    {
        HostileText text{testsupport::FuzzRandom()};
        const QString path = env->dataRoot() + "/akun.xls";
        for (int round = 0; round < 60; ++round) {
            const account_export::AccountView view = hostileAccount(text, round % 2);
            const QString layout = login::accountEntryLayout(view.entry, view.captions);
            QString reason;
            QVERIFY2(core::WriteTextFile(path, layout, &reason), qPrintable(reason));
            const QByteArray bytes = contentOf(path);
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString back = utf8(bytes);
            QVERIFY(!utf8.hasError());
            QCOMPARE(bareBreakIn(back), QString());
            QCOMPARE(bytes, layout.toUtf8());
            QCOMPARE(QFile::permissions(path),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        }
        QCOMPARE(QDir(env->dataRoot()).entryList(QDir::Files | QDir::Hidden), QStringList{"akun.xls"});
    }

    // A write that the disk cuts short (here the file-size limit) fails, and the file keeps its
    // old content whole: no half-written file, no temporary file left beside it.
    void aWriteCutShortLeavesTheOldFile()
    {
        HostileText text{testsupport::FuzzRandom()};
        const QString path = env->dataRoot() + "/akun.doc";
        const QByteArray old = "==============Login Baru==============\r\n";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        for (int round = 0; round < 40; ++round) {
            account_export::AccountView view = hostileAccount(text, 0);
            view.entry.address = QString(70000, u'x') + text.next(); // always past the limit
            const QString layout = login::accountEntryLayout(view.entry, view.captions);
            bool written = true;
            {
                const FileSizeLimit limit(4096);
                written = core::WriteTextFile(path, layout);
            }
            QVERIFY(!written);
            QCOMPARE(contentOf(path), old);
            QCOMPARE(QDir(env->dataRoot()).entryList(QDir::Files | QDir::Hidden), QStringList{"akun.doc"});
        }
    }

    // A settings file of any content loads into values each setting accepts, and the export
    // windows open on them.
    void settingsFiles()
    {
        HostileText text{testsupport::FuzzRandom()};
        QStringList keys;
        for (const core::SettingInfo& info : core::settingTable())
            keys << QLatin1String(info.key);
        for (int round = 0; round < 200; ++round) {
            QByteArray content;
            switch (round % 3) {
            case 0: content = text.bytes(int(text.bounded(2000))); break; // noise
            case 1:                                                       // the right keys, wrong values
                content = "[pengaturanUtama]\n";
                for (const QString& key : keys)
                    content += key.toUtf8() + "=" + text.next().left(300).toUtf8() + "\n";
                break;
            default: // values at and past the edges of their ranges, and far out of int
                content = "[pengaturanUtama]\n";
                for (const QString& key : keys) {
                    static const char* const values[] = {
                        "-1",          "0",   "1",  "2",   "8",    "9", "10",   "11", "99999999999999999999",
                        "-2147483649", "1e3", " 1", "0x1", "True", "",  "\"1\""};
                    content += key.toUtf8() + "=" + values[text.bounded(int(std::size(values)))] + "\n";
                }
                break;
            }
            QFile file(platform::SettingsStore::filePath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
            file.close();
            core::MainSettings::discard();
            const core::MainSettings& settings = core::MainSettings::instance();
            for (const core::SettingInfo& info : core::settingTable())
                QVERIFY2(core::MainSettings::accepts(info, settings.value(info.setting)), info.key);
            if (round % 20 == 0) {
                account_export::FormEkstrakDataKeText summary([] { return testsupport::goodAccount(); });
                summary.tick();
                account_export::FormExportDataToExcel exportWindow([] { return testsupport::goodAccount(); },
                                                                   core::ExportKind::Excel);
            }
        }
    }
};

QTEST_MAIN(TestExportFuzz)
#include "tst_exportfuzz.moc"
