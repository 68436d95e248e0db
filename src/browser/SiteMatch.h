#pragma once
// Which records a page in the browser may be filled from. The page is named by the origin the
// browser's own extension API reports for the tab (scheme, host, port), never by anything the page
// says of itself; a record by the address it stores, as typed (with or without a scheme, a path, a
// port). They match when the hosts are the same (Exact, offered first) or share one registrable
// domain by the public suffix list, its private part included (Site: "login.example.co.id" and
// "example.co.id", but never "a.github.io" and "b.github.io", "example.com" and "examp1e.com", or
// "example.com.other.net" and "example.com"). A page on http is filled only from a record that
// says http itself; a record without a scheme stands for https. An address that is an IP address
// matches only itself, with its port when the record names one.

#include <QString>
#include <optional>

namespace browser {

struct Origin {
    QString scheme; // "https" or "http"
    QString host;   // lower case, international names in their ASCII form
    int port = 0;   // as given, or the scheme's own (443, 80)

    // The origin of "scheme://host[:port]" as the browser reports it; none for any other scheme,
    // a missing host, a path, a user name, or a port out of range.
    static std::optional<Origin> parse(const QString& origin);
};

enum class Match { None, Site, Exact };

// How the address a record stores matches `page`.
Match matchAddress(const QString& storedAddress, const Origin& page);

// The registrable domain of `host` (lower case, ASCII form) by the public suffix list: the
// public suffix and one label before it. Empty for a host that is itself a public suffix, an IP
// address or not a name at all.
QString registrableDomain(const QString& host);

} // namespace browser
