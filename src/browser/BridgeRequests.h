#pragma once
// The sealed requests of a paired browser (BridgeProtocol.h lists them), answered from the
// session: the records of the five web categories whose stored address matches the origin
// (SiteMatch.h), a fill the person allows once per record and host, a save through db's record
// writing, the generator with its settings, the current 2FA code. Nothing here reads a socket or
// knows of seals; the connection hands each opened request here and seals the answer.

#include <QJsonObject>
#include <QString>
#include <functional>

class QWidget;

namespace browser {

class BridgeRequests {
public:
    // Questions in ktn ("Isi login untuk <host>?") are asked over `owner`.
    explicit BridgeRequests(QWidget* owner = nullptr);

    // Answers `request` for the browser paired as `pairId`; `reply` is called once with the
    // answer's fields (without "id"), perhaps after a question in ktn.
    void answer(const QString& pairId, const QJsonObject& request, std::function<void(const QJsonObject&)> reply);

private:
    QWidget* owner_;
};

} // namespace browser
