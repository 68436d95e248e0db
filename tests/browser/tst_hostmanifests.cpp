// The browsers' host manifests as a browser reads them: JSON whatever the host's path holds,
// written into the folder given (a test profile's) with the folders it lacks.
#include "browser/HostManifests.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Turns host paths into manifests for both browser kinds and reads them back through a JSON
// parser, then has one manifest written to disk and reads the file. A new TestEnvironment is made
// before each data row and each plain test and dropped after it, so a folder written by one run is
// not there for the next.
class TestHostManifests : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env_;

private slots:
    void init() { env_ = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void pathKeptExactly_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("plain") << "/usr/bin/ktn-browser-host";
        QTest::newRow("spaces and non-ASCII") << "/home/budi/Unduhan/ktn é/ktn-browser-host";
        // Put into the JSON text unescaped, the quote would end the string early and the backslash
        // would start an escape.
        QTest::newRow("a quote and a backslash") << "/opt/a\"b\\c/ktn-browser-host";
    }
    void pathKeptExactly()
    {
        QFETCH(QString, host);
        for (const browser::HostBrowser b : {browser::HostBrowser::Chromium, browser::HostBrowser::Firefox}) {
            QJsonParseError error;
            const QJsonDocument manifest = QJsonDocument::fromJson(browser::hostManifest(b, host).toUtf8(), &error);
            // Checked first, since a failed parse gives an empty document and the path would then
            // only look missing.
            QCOMPARE(error.errorString(), QStringLiteral("no error occurred"));
            QCOMPARE(manifest.object().value("path").toString(), host);
            QCOMPARE(manifest.object().value("name").toString(), QStringLiteral("id.kestrana.ktn"));
        }
    }

    void writtenIntoAProfile()
    {
        const QString folder = env_->dataRoot() + "/profile/NativeMessagingHosts";
        // A marker value: the last comparison shows that a successful write leaves the caller's
        // message alone.
        QString why = "untouched";
        const QString written =
            browser::writeHostManifest(browser::HostBrowser::Chromium, folder, "/usr/bin/ktn-browser-host", &why);
        QCOMPARE(written, folder + "/id.kestrana.ktn.json");
        QCOMPARE(why, QStringLiteral("untouched"));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
        // The array is compared whole, so an extra origin fails as a missing one does.
        QCOMPARE(manifest.value("allowed_origins").toArray(),
                 QJsonArray{"chrome-extension://jeibjeainnpbpecmofahnfepfbekimjn/"});
        QCOMPARE(manifest.value("type").toString(), QStringLiteral("stdio"));
    }
};

QTEST_GUILESS_MAIN(TestHostManifests)
#include "tst_hostmanifests.moc"
