/*
 * Decides whether a stored address fits the page a browser shows. Origin::parse reads the page's
 * side strictly, parseStored reads the record's side leniently, and matchAddress compares the two:
 * scheme first, then port, then host. Only when the hosts differ does it ask registrableDomain,
 * which looks both up in libpsl's built-in list.
 */
#include "browser/SiteMatch.h"

#include <QHostAddress>
#include <QUrl>
#include <libpsl.h>

namespace browser {
namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

int defaultPort(const QString& scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

// The host of a parsed address in its ASCII form, lower case; empty when there is none.
QString asciiHost(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyEncoded);
    return host.toLower();
}

bool isAddress(const QString& host)
{
    QHostAddress address;
    return address.setAddress(host.startsWith(u'[') ? host.mid(1, host.size() - 2) : host);
}

struct Stored {
    QString scheme;
    bool schemeGiven = false;
    QString host;
    int port = -1;
};

std::optional<Stored> parseStored(const QString& typed)
{
    // Blank text and a lone dash count as no address.
    const QString text = typed.trimmed();
    if (text.isEmpty() || text == QLatin1String("-"))
        return std::nullopt;
    Stored stored;
    stored.schemeGiven = text.contains(QLatin1String("://"));
    // Without the added scheme, "example.com:8080" would parse with "example.com" as its scheme
    // and no host.
    const QUrl url(stored.schemeGiven ? text : QStringLiteral("https://") + text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    stored.scheme = url.scheme().toLower();
    if (!isWebScheme(stored.scheme))
        return std::nullopt;
    stored.host = asciiHost(url);
    if (stored.host.isEmpty())
        return std::nullopt;
    // -1 records that no port was typed, which matchAddress takes as any port.
    stored.port = url.port(-1);
    return stored;
}

} // namespace

std::optional<Origin> Origin::parse(const QString& origin)
{
    const QUrl url(origin, QUrl::StrictMode);
    if (!url.isValid() || !isWebScheme(url.scheme().toLower()) || !url.userInfo().isEmpty() ||
        !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    Origin parsed;
    parsed.scheme = url.scheme().toLower();
    parsed.host = asciiHost(url);
    parsed.port = url.port(defaultPort(parsed.scheme));
    if (parsed.host.isEmpty())
        return std::nullopt;
    return parsed;
}

QString registrableDomain(const QString& host)
{
    if (host.isEmpty() || isAddress(host))
        return {};
    // The list is read in its UTF-8 form; the ASCII form of an international name is turned back.
    const QByteArray name = QUrl::fromAce(host.toLatin1()).toLower().toUtf8();
    const char* domain = psl_registrable_domain(psl_builtin(), name.constData());
    if (!domain)
        return {};
    return QString::fromLatin1(QUrl::toAce(QString::fromUtf8(domain)));
}

Match matchAddress(const QString& storedAddress, const Origin& page)
{
    const std::optional<Stored> stored = parseStored(storedAddress);
    if (!stored)
        return Match::None;
    // A page sent in clear is never given what was saved for an encrypted one.
    if (page.scheme == QLatin1String("http") && !(stored->schemeGiven && stored->scheme == QLatin1String("http")))
        return Match::None;
    // A record with port 8443 fits only a page on 8443; one without a port fits every port.
    if (stored->port != -1 && stored->port != page.port)
        return Match::None;
    if (stored->host == page.host)
        return Match::Exact;
    if (isAddress(stored->host) || isAddress(page.host))
        return Match::None;
    const QString mine = registrableDomain(stored->host);
    // The empty check matters: two different public suffixes both give "", and would otherwise
    // count as one site.
    return !mine.isEmpty() && mine == registrableDomain(page.host) ? Match::Site : Match::None;
}

} // namespace browser
