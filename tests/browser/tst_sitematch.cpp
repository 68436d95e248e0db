// Which stored addresses a page is filled from: the same host first, then the same registrable
// domain, never a look-alike, another registrable domain or a page in clear for an encrypted login.
#include "browser/SiteMatch.h"

#include <QTest>

// Runs three tables through the address functions: a stored address against a page, the parsing of
// a page's origin, and the registrable domain of a host. The declaration lets a Match be a column
// of the first table. That test parses the page into an Origin before it matches, so its pages
// must be ones the second table's rules accept.
Q_DECLARE_METATYPE(browser::Match)

class TestSiteMatch : public QObject {
    Q_OBJECT
private slots:
    void matchesByHostThenSite_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("page");
        QTest::addColumn<browser::Match>("match");
        using browser::Match;
        // The path of the stored address plays no part: only scheme, host and port are weighed.
        QTest::newRow("the same host") << "https://www.example.com/login" << "https://www.example.com" << Match::Exact;
        QTest::newRow("no scheme stands for https") << "www.example.com" << "https://www.example.com" << Match::Exact;
        QTest::newRow("letter case and spaces") << "  WWW.Example.COM " << "https://www.example.com" << Match::Exact;
        QTest::newRow("another host of the site") << "example.com" << "https://login.example.com" << Match::Site;
        // With co.id as the suffix, both hosts come down to example.co.id. Taking the last two
        // labels would give co.id and join unrelated sites.
        QTest::newRow("a suffix of two labels") << "mail.example.co.id" << "https://example.co.id" << Match::Site;
        QTest::newRow("a look-alike") << "example.com" << "https://examp1e.com" << Match::None;
        QTest::newRow("a subdomain of another site")
            << "example.com" << "https://example.com.other.net" << Match::None;
        // github.io counts as a suffix, so alice and bob are two sites although they share their
        // last two labels.
        QTest::newRow("two sites under a private suffix") << "alice.github.io" << "https://bob.github.io" << Match::None;
        QTest::newRow("a public suffix alone") << "co.id" << "https://example.co.id" << Match::None;
        // Neither name has a registrable domain, and two missing domains must not count as the
        // same one.
        QTest::newRow("two hosts of one label") << "localhost" << "https://intranet" << Match::None;
        QTest::newRow("http against a login saved for https")
            << "https://example.com" << "http://example.com" << Match::None;
        QTest::newRow("http against no scheme") << "example.com" << "http://example.com" << Match::None;
        QTest::newRow("http saved for http") << "http://example.com" << "http://example.com" << Match::Exact;
        // The step up to https is allowed and still Exact; the step down, two rows above, is
        // refused.
        QTest::newRow("https for a login saved for http")
            << "http://example.com" << "https://example.com" << Match::Exact;
        QTest::newRow("the port named and met") << "example.com:8443" << "https://example.com:8443" << Match::Exact;
        // A port in the stored address binds: 8443 does not meet the 443 that https implies. The
        // next row names 443 itself and matches.
        QTest::newRow("the port named, another used") << "example.com:8443" << "https://example.com" << Match::None;
        QTest::newRow("the scheme's own port named") << "example.com:443" << "https://example.com" << Match::Exact;
        QTest::newRow("an address matches itself") << "192.168.1.1" << "https://192.168.1.1" << Match::Exact;
        QTest::newRow("an address is no site") << "192.168.1.1" << "https://192.168.1.2" << Match::None;
        // The stored name is in Unicode and the page's in Punycode, so both must be brought to one
        // form before they are compared.
        QTest::newRow("an international name") << "https://bücher.example" << "https://xn--bcher-kva.example"
                                               << Match::Exact;
        QTest::newRow("another scheme") << "ftp://example.com" << "https://example.com" << Match::None;
        QTest::newRow("nothing stored") << "-" << "https://example.com" << Match::None;
        QTest::newRow("not an address") << "http://" << "https://example.com" << Match::None;
    }
    void matchesByHostThenSite()
    {
        QFETCH(QString, stored);
        QFETCH(QString, page);
        QFETCH(browser::Match, match);
        const std::optional<browser::Origin> origin = browser::Origin::parse(page);
        // Stops the row when the page is refused, since the next line dereferences the origin.
        QVERIFY(origin);
        QCOMPARE(browser::matchAddress(stored, *origin), match);
    }

    void takesOnlyAnOrigin_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("read"); // scheme, host, port; empty when refused
        // The host comes back in lower case, and the port is filled in from the scheme when none
        // is given.
        QTest::newRow("https") << "https://Example.COM" << "https example.com 443";
        QTest::newRow("http with a port") << "http://example.com:8080" << "http example.com 8080";
        QTest::newRow("another scheme") << "file:///etc/passwd" << "";
        QTest::newRow("a path") << "https://example.com/login" << "";
        QTest::newRow("a user name") << "https://me@example.com" << "";
        QTest::newRow("no host") << "https://" << "";
        // Ports end at 65535. The number must be refused, not cut down to 16 bits.
        QTest::newRow("a port out of range") << "https://example.com:70000" << "";
    }
    void takesOnlyAnOrigin()
    {
        QFETCH(QString, origin);
        QFETCH(QString, read);
        const std::optional<browser::Origin> parsed = browser::Origin::parse(origin);
        // A refused origin becomes a null QString, which compares equal to the empty text in the
        // table.
        QCOMPARE(parsed ? QStringLiteral("%1 %2 %3").arg(parsed->scheme, parsed->host).arg(parsed->port) : QString(),
                 read);
    }

    void namesTheRegistrableDomain_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("domain");
        QTest::newRow("a name") << "www.login.example.com" << "example.com";
        QTest::newRow("a suffix of two labels") << "a.b.example.co.id" << "example.co.id";
        QTest::newRow("a private suffix") << "alice.github.io" << "alice.github.io";
        // A suffix has no label in front of it to make a domain, so the answer is empty.
        QTest::newRow("a suffix alone") << "co.id" << "";
        // Read as labels, the last two parts would give 0.1, which unrelated addresses share.
        QTest::newRow("an address") << "10.0.0.1" << "";
    }
    void namesTheRegistrableDomain()
    {
        QFETCH(QString, host);
        QFETCH(QString, domain);
        QCOMPARE(browser::registrableDomain(host), domain);
    }
};

QTEST_GUILESS_MAIN(TestSiteMatch)
#include "tst_sitematch.moc"
