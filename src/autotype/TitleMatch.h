#pragma once
// Which records a window's title names, for the global shortcut: the focused window's title
// ("Login - Tokopedia — Mozilla Firefox", "mail.example.org - Inbox") against each record's site
// name and stored web address, without regard to case. A name counts when it stands in the title
// as a whole word (three letters at least: "Go" names too many windows); an address counts when
// its host (without "www.") stands in the title, or the host's site label does ("tokopedia" of
// www.tokopedia.co.id: the label before a two-letter country's second-level suffix such as
// co.id, else before the last label), neither joined to more of a host by a dot or a dash
// ("mail.example.org.evil.test" names no record of mail.example.org).

#include "db/RecordId.h"

#include <QList>
#include <QString>

namespace autotype {

struct SiteRecord {
    db::RecordId id;
    QString name;     // the record's name as its list shows it
    QString address;  // its stored web address, as typed
    QString category; // the category's caption, for the chooser
};

// The places in `records` of those the title names, each once, in their order.
QList<int> matchTitle(const QString& title, const QList<SiteRecord>& records);

// Every record of the categories that keep a secret and a web address (an FTP account: its
// host), read on the session's connection without decrypting anything. Throws db::Error.
QList<SiteRecord> readSiteRecords();

} // namespace autotype
