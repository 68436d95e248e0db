#pragma once
// The sealed requests of a paired browser (BridgeProtocol.h lists them), answered from the
// session: the records of the five web categories whose stored address matches the origin
// (SiteMatch.h), a fill the person allows once per record and host, a save through db's record
// writing, the generator with its settings, the current 2FA code. Nothing here reads a socket or
// knows of seals; the connection hands each opened request here and seals the answer.
//
// - A record is named by its id (db::RecordId as text, "ref") and found by db::recordPlace; its
//   address is the category's web address column (core::CategoryDescriptor::webAddress), the FTP
//   category's host name where it keeps none; its site is the category's sort key, its user
//   "Nama_Pengguna". The lists read no secret (db::scanRows); a record no write of the program
//   made has no id yet and is left out.
// - A fill, a code and a copy of the code need the person's yes for the record on the page's host
//   (platform::MessageBox::question over `owner`, kept by db::allowFill); while the box stands
//   the session may lock or the record change, so both are read again after it.
// - A save is a Recordset's addNew / replaceCurrent, as an editor's: the record store's length
//   rule, facts, sealed secrets and the old password into the secret history, and the change
//   feed tells Quick Find and the health report. A new record has "-" in every column the form
//   did not give, as the editors' Verify fills them, and the main window lists it at once when it
//   shows its category. "reused" is the health report's count of other records keeping the same
//   password.
// - History: "Diisi di browser: <host>", "Disimpan dari browser: <host>"; never a password.
// - Locked (no usable key) every request gets "locked"; a missing or wrongly typed field
//   "bad-request"; a db::Error "failed" with its message.

#include <QJsonObject>
#include <QString>
#include <functional>

class QWidget;

namespace browser {

struct Origin;

class BridgeRequests {
public:
    // Questions in ktn ("Isi login untuk <host>?") are asked over `owner`.
    explicit BridgeRequests(QWidget* owner = nullptr);

    // Answers `request` for the browser paired as `pairId`; `reply` is called once with the
    // answer's fields (without "id"), perhaps after a question in ktn.
    void answer(const QString& pairId, const QJsonObject& request, std::function<void(const QJsonObject&)> reply);

private:
    // Each throws its refusal ("gone", "origin", "declined", "bad-request", "failed") or a
    // db::Error, which answer() turns into the answer.
    QJsonObject respond(const QJsonObject& request);
    QJsonObject list(const QJsonObject& request);
    QJsonObject fill(const QJsonObject& request);
    QJsonObject code(const QJsonObject& request, bool copy);
    QJsonObject check(const QJsonObject& request);
    QJsonObject save(const QJsonObject& request);
    QJsonObject update(const QJsonObject& request);
    QJsonObject generate();
    // The record a request names may be filled on the page's host: allowed before, or the person
    // says yes in ktn now (and that is kept).
    void requireAllowed(const QJsonObject& request, const Origin& page);

    QWidget* owner_;
};

} // namespace browser
