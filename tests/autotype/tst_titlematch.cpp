// Which records a window's title names: site names as whole words, hosts and their site labels,
// without regard to case, each record once.
#include "autotype/TitleMatch.h"

#include <QTest>

using autotype::SiteRecord;

// The table tests a single record against a single title, so its answer is either index 0 or
// nothing. Order and duplicates need several records and have a slot of their own.
class TestTitleMatch : public QObject {
    Q_OBJECT

private slots:
    void matchesTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("matches");

        const QString firefox = QStringLiteral("Login - Tokopedia \u2014 Mozilla Firefox");
        QTest::newRow("the name in a browser's title") << firefox << "Tokopedia"
                                                       << "" << true;
        QTest::newRow("the name in another case") << firefox << "tOKOPEDIA"
                                                  << "" << true;
        // The blanks around the stored name are ignored; taken literally, the two leading ones
        // would not be found in the title.
        QTest::newRow("the name with blanks around") << firefox << "  Tokopedia "
                                                     << "" << true;
        QTest::newRow("a name inside a word") << firefox << "Toko"
                                              << "" << false;
        // "Go" is a whole word of this title, yet it is too short to count as a name.
        QTest::newRow("a name of two letters") << "Go to page - Chromium"
                                               << "Go"
                                               << "" << false;
        // The name is not in the title, so the match rests on "tokopedia", taken from the host
        // without "www" and "com".
        QTest::newRow("the site label of the address") << firefox << "Belanja"
                                                       << "https://www.tokopedia.com/login" << true;
        // The label must be "tokopedia" and not "co", although "co" stands where the site's label
        // would be in a .com host.
        QTest::newRow("a country's second level") << firefox << ""
                                                  << "tokopedia.co.id" << true;
        QTest::newRow("the host in the title") << "mail.example.org - Inbox - Chromium"
                                               << ""
                                               << "https://mail.example.org/u/0" << true;
        QTest::newRow("the host in capitals") << "MAIL.EXAMPLE.ORG - Inbox"
                                              << ""
                                              << "mail.example.org" << true;
        // The host is followed by a dot and more labels, so it is another host. Its label
        // "example" must not match inside that longer host either.
        QTest::newRow("a host inside a longer host") << "mail.example.org.evil.test - Inbox"
                                                     << ""
                                                     << "mail.example.org" << false;
        QTest::newRow("an address by its numbers") << "192.168.1.1 - Router"
                                                   << ""
                                                   << "http://192.168.1.1/" << true;
        // The address is a plain prefix of the one in the title, so a simple search for the text
        // would wrongly find it.
        QTest::newRow("a longer number") << "192.168.1.10 - Router"
                                         << ""
                                         << "http://192.168.1.1/" << false;
        // "@" and ":" may border a host, as in a shell prompt; "Server" is not in the title and
        // adds nothing.
        QTest::newRow("an FTP host in a terminal") << "budi@files.example.net: ~"
                                                   << "Server"
                                                   << "files.example.net" << true;
        QTest::newRow("another site") << firefox << "Bukalapak"
                                      << "https://www.bukalapak.com" << false;
        QTest::newRow("an empty title") << ""
                                        << "Tokopedia"
                                        << "tokopedia.com" << false;
        // An empty string is contained in every title, so empty names and addresses must be passed
        // over.
        QTest::newRow("a record with neither") << firefox << ""
                                               << "" << false;
    }
    void matchesTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(bool, matches);
        // The result holds indexes into the list given, so the one record here can appear only as
        // 0.
        const QList<int> found = autotype::matchTitle(title, {{{}, name, address, {}}});
        QCOMPARE(found, matches ? QList<int>{0} : QList<int>{});
    }

    // Several records named, each once (by its name and its address both), in their order.
    void severalRecordsEachOnce()
    {
        // The first record matches by name and by address, the third by its address alone, since
        // "Toko lama" is not in the title.
        const QList<SiteRecord> records = {
            {{}, "Tokopedia", "tokopedia.com", "Jejaring Sosial"},
            {{}, "Bukalapak", "bukalapak.com", "Jejaring Sosial"},
            {{}, "Toko lama", "https://tokopedia.com/lama", "Forum Internet"},
        };
        // The 2 shows that indexes refer to the list passed in, with the unmatched record still
        // counted, and the 0 appears once despite its two matches.
        QCOMPARE(autotype::matchTitle("Tokopedia - Chromium", records), (QList<int>{0, 2}));
    }
};

QTEST_MAIN(TestTitleMatch)
#include "tst_titlematch.moc"
