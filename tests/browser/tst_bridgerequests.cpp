// What a paired browser's requests get from a logged-in session: the records a page's origin
// matches (never a look-alike, another site or a page in clear for an encrypted login), a fill the
// person allows once per record and host, the 2FA code, whether a login is new or changed, a save
// that stands like one an editor made, the generator by its settings, and the refusals.
#include "browser/BridgeRequests.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/MainWindowPort.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "core/Session.h"
#include "db/Query.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "editors/accounts/AccountEditors.h"
#include "editors/base/SaveChecks.h"
#include "platform/SystemInfo.h"
#include "quickfind/SessionIndex.h"
#include "support/LoggedInMainWindow.h"
#include "support/ModelRows.h"
#include "support/SessionRecords.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTableView>
#include <QTimeZone>
#include <QTest>
#include <memory>

using core::DataCategory;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;

namespace {

// The RFC 6238 test secret ("12345678901234567890"); its six-digit code at 1111111109 s is
// 081804, valid for one more second.
const QString kTwoFactor = QStringLiteral(
    "otpauth://totp/Example:alice?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&digits=6&period=30&algorithm=SHA1");

// One record of the fixture: its category, name, user (each user is in one record only), address
// and password.
struct Login {
    // Picks the table through its descriptor, and with it the columns that the address and the
    // other values go to.
    DataCategory category;
    // Goes into column 0 whatever the category. For gina's FTP record it is also the only place
    // that holds the host, since her address is empty.
    const char* site;
    // Doubles as the key of ids_ and as the "<user>" placeholder in the request texts, so two
    // records with one user would overwrite each other there.
    const char* user;
    const char* address;
    // Alice and alicia share one password on purpose: a save of "pw-alice" then counts two other
    // records that keep it. Each password starts with "pw-", which the history test searches for.
    const char* password;
};

// Changing a row here changes the expected lists below. Within example.com, alice has the bare
// host, alicia www, bob forum without a scheme, and gina the host as her site name. Frank's
// address only begins with "example.com": it belongs to other.net, so he must be in no list for
// example.com.
const Login kLogins[] = {
    {DataCategory::JejaringSosial, "Example", "alice", "https://example.com/login", "pw-alice"},
    {DataCategory::ForumInternet, "Example Forum", "bob", "forum.example.com", "pw-bob"},
    {DataCategory::ElectronicMail, "Look-alike", "carol", "https://examp1e.com", "pw-carol"},
    {DataCategory::Blogging, "Plain", "dave", "http://plain.example.net", "pw-dave"},
    {DataCategory::Blogging, "Secure", "erin", "secure.example.net", "pw-erin"},
    {DataCategory::JejaringSosial, "Other", "frank", "example.com.other.net", "pw-frank"},
    {DataCategory::FTP, "ftp.example.com", "gina", "", "pw-gina"},
    {DataCategory::JejaringSosial, "Another", "alicia", "www.example.com", "pw-alice"},
};

} // namespace

// Each row runs on a fresh login with the kLogins records stored. A test writes its request as
// text, request() turns it into JSON with real record ids, ask() passes it to the bridge, and
// shown() turns the answer back into text that holds no random id, so both sides can be compared
// as plain strings.
class TestBridgeRequests : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env_;
    // Built on *env_, so it has to go first. Being declared after env_ gives that order on
    // destruction, and cleanup() repeats it.
    std::unique_ptr<testsupport::LoggedInMainWindow> session_;
    QHash<QString, db::RecordId> ids_; // by user name

    // Needs the open user connection, so init() calls it only after the login has succeeded.
    void storeLogins()
    {
        for (const Login& login : kLogins) {
            const core::CategoryDescriptor& d = core::descriptor(login.category);
            db::Recordset rs(core::UserConnection());
            rs.open(db::Query::all(QLatin1String(d.table)));
            // A dash stands for an empty value in each column, the same form that the rows
            // expected in saves_data() have. Fields not set below keep it.
            QStringList values(rs.fieldCount(), QStringLiteral("-"));
            values[0] = QLatin1String(login.site);
            values[rs.fieldIndex("Nama_Pengguna")] = QLatin1String(login.user);
            values[rs.fieldIndex("Password")] = QLatin1String(login.password);
            // A category whose descriptor names no address column is skipped, and the login's
            // address is then not stored at all.
            if (d.webAddress)
                values[rs.fieldIndex(QLatin1String(d.webAddress))] = QLatin1String(login.address);
            db::RecordId id;
            // The new record's id comes only through this callback. It is read on the next line,
            // so the callback has to run before addNew returns.
            rs.addNew(values, 0, [&id](db::Database&, const db::RecordId& written) { id = written; });
            ids_.insert(QLatin1String(login.user), id);
        }
        // Alice alone gets a 2FA secret. That is why she is the one entry with 'totp':true, and
        // why a code for bob fails even after a yes.
        db::setTwoFactorSecret(core::UserConnection(), ids_.value("alice"), kTwoFactor);
    }

    // The request, written with single quotes for JSON's double ones, with each "<user>" replaced
    // by that user's record id.
    QJsonObject request(QString text) const
    {
        // Each single quote is swapped, so a value in a request text can't hold an apostrophe. A
        // text that is not valid JSON becomes an empty object without any failure here.
        text.replace(u'\'', u'"');
        // The angle brackets keep an id apart from a plain name: in
        // "'ref':'<alice>','user':'alice'" only the ref is replaced.
        for (auto i = ids_.begin(); i != ids_.end(); ++i)
            text.replace(u'<' + i.key() + u'>', i.value().text());
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

    // The answer as compact JSON in single quotes, each record id it names shown as "<user>"
    // ("<new>" for one the fixture does not hold).
    QString shown(QJsonObject answer) const
    {
        // key() gives an empty string for an id that is not in ids_, and this is what marks a
        // record as new. A ref that is no id at all would show as "<new>" too, so saves() also
        // reads the stored row by its id.
        const auto name = [this](const QJsonValue& ref) {
            const db::RecordId id = db::RecordId::fromText(ref.toString());
            const QString user = ids_.key(id);
            return QJsonValue(user.isEmpty() ? QStringLiteral("<new>") : u'<' + user + u'>');
        };
        // The check is needed because operator[] on a non-const QJsonObject inserts a missing key;
        // without it, each answer would gain a ref.
        if (answer.contains("ref"))
            answer["ref"] = name(answer["ref"]);
        if (answer.contains("entries")) {
            // toArray() and toObject() return copies, so the changed entry is put back into the
            // array and the array back into the answer.
            QJsonArray entries = answer["entries"].toArray();
            for (qsizetype i = 0; i < entries.size(); ++i) {
                QJsonObject entry = entries[i].toObject();
                entry["ref"] = name(entry["ref"]);
                entries[i] = entry;
            }
            answer["entries"] = entries;
        }
        // QJsonObject keeps its keys sorted, so the expected texts must list theirs
        // alphabetically: category, exact, ref, site, totp, user.
        return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)).replace(u'"', u'\'');
    }

    // Sends the request under one fixed pairing name and hands back the reply. The callback writes
    // to locals of this method, so the reply has to come before requests.answer returns, including
    // when a question box is shown in between.
    QJsonObject ask(browser::BridgeRequests& requests, const QJsonObject& request)
    {
        QJsonObject answer;
        int replies = 0;
        requests.answer(QStringLiteral("pair-1"), request, [&](const QJsonObject& a) {
            answer = a;
            ++replies;
        });
        // No reply, a late one or a second one stops the whole program. QVERIFY can't be used
        // here, since it returns without a value and this method must return one.
        if (replies != 1)
            qFatal("%d replies", replies);
        return answer;
    }

    // Makes a new bridge for each call, so no earlier yes can count. Tests that send several
    // requests in a row keep a bridge of their own instead.
    QString answerTo(const QString& text)
    {
        browser::BridgeRequests requests;
        return shown(ask(requests, request(text)));
    }

    QStringList history() const
    {
        return testsupport::historyTexts(*env_, session_->account().databasePath);
    }

    // The stored row of the record `id` of `category`, secrets in clear.
    static QStringList storedRow(DataCategory category, const db::RecordId& id)
    {
        // The id leads to a rowid, and the rowid to a row of a recordset opened now, so the values
        // are read after the save. A record missing at either step gives an empty list, which
        // fails the comparison with the expected row.
        const std::optional<db::RecordPlace> place = db::recordPlace(core::UserConnection(), id);
        if (!place)
            return {};
        db::Recordset rs(core::UserConnection());
        rs.open(db::Query::all(QLatin1String(core::descriptor(category).table)));
        const int row = rs.rowOfRowid(place->rowid);
        return row < 0 ? QStringList() : rs.rowAt(row);
    }

    // Call it before the request: the box opens and is answered inside ask(). The title and text
    // are the Indonesian ones, so a test that changes the language has to queue its box itself.
    void expectQuestion(const char* host, MessageBox::Answer answer)
    {
        env_->expectBox(Icon::Question, "Konfirmasi", answer, QStringLiteral("Isi login untuk %1?").arg(host));
    }

private slots:
    // Qt Test runs this before each data row, not once per test, so no record, allowance or lock
    // carries over. The order is fixed: environment, session, login, then the records. The test
    // object outlives the rows, so ids_ still holds the previous row's ids and is cleared.
    void init()
    {
        env_ = std::make_unique<testsupport::TestEnvironment>();
        session_ = std::make_unique<testsupport::LoggedInMainWindow>(*env_);
        QVERIFY(session_->logIn(0));
        ids_.clear();
        storeLogins();
    }
    void cleanup()
    {
        session_.reset();
        env_.reset();
    }

    // One request and its whole answer per row. No row queues a question, so a fill that would ask
    // the person belongs in fillsWhatThePersonAllows_data().
    void answers_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");

        QTest::newRow("list: the exact host first, then the site's other hosts")
            << "{'op':'list','origin':'https://example.com'}"
            << "{'entries':["
               "{'category':'tbJejaringSosial','exact':true,'ref':'<alice>','site':'Example','totp':true,'user':'alice'},"
               "{'category':'tbJejaringSosial','exact':false,'ref':'<alicia>','site':'Another','totp':false,'user':'alicia'},"
               "{'category':'tbForumInternet','exact':false,'ref':'<bob>','site':'Example Forum','totp':false,'user':'bob'},"
               "{'category':'tbFTP','exact':false,'ref':'<gina>','site':'ftp.example.com','totp':false,'user':'gina'}]}";
        QTest::newRow("list: another host of the site")
            << "{'op':'list','origin':'https://forum.example.com'}"
            << "{'entries':["
               "{'category':'tbForumInternet','exact':true,'ref':'<bob>','site':'Example Forum','totp':false,'user':'bob'},"
               "{'category':'tbJejaringSosial','exact':false,'ref':'<alicia>','site':'Another','totp':false,'user':'alicia'},"
               "{'category':'tbJejaringSosial','exact':false,'ref':'<alice>','site':'Example','totp':true,'user':'alice'},"
               "{'category':'tbFTP','exact':false,'ref':'<gina>','site':'ftp.example.com','totp':false,'user':'gina'}]}";
        QTest::newRow("list: a look-alike gets its own records only")
            << "{'op':'list','origin':'https://examp1e.com'}"
            << "{'entries':[{'category':'tbElectronicMail','exact':true,'ref':'<carol>','site':'Look-alike','totp':false,'user':'carol'}]}";
        QTest::newRow("list: a page in clear, a login saved for it")
            << "{'op':'list','origin':'http://plain.example.net'}"
            << "{'entries':[{'category':'tbBlogging','exact':true,'ref':'<dave>','site':'Plain','totp':false,'user':'dave'}]}";
        // Erin's address has no scheme and counts as https, so a page in clear on her very host
        // does not see her. Dave appears instead: his address is http and his host shares
        // example.net, though it is not the exact one.
        QTest::newRow("list: a page in clear, a login saved for https")
            << "{'op':'list','origin':'http://secure.example.net'}"
            << "{'entries':[{'category':'tbBlogging','exact':false,'ref':'<dave>','site':'Plain','totp':false,'user':'dave'}]}";
        // The name starts with example.com, but the registrable domain is evil.org. Matching by
        // prefix or by substring would wrongly list alice here.
        QTest::newRow("list: a host under another registrable domain")
            << "{'op':'list','origin':'https://example.com.evil.org'}" << "{'entries':[]}";

        QTest::newRow("fill: a page of another site") << "{'op':'fill','origin':'https://examp1e.com','ref':'<alice>'}"
                                                     << "{'error':'origin'}";
        // The host is the right one and only the scheme differs, yet the answer is the same as for
        // another site.
        QTest::newRow("fill: http for a login saved for https")
            << "{'op':'fill','origin':'http://example.com','ref':'<alice>'}" << "{'error':'origin'}";
        // A well-formed id that no record has. It is told apart from a ref that is no id, which is
        // a bad request below.
        QTest::newRow("fill: no such record")
            << "{'op':'fill','origin':'https://example.com','ref':'0f0e0d0c-0b0a-4908-8706-050403020100'}"
            << "{'error':'gone'}";
        QTest::newRow("totp: no such record")
            << "{'op':'totp','origin':'https://example.com','ref':'0f0e0d0c-0b0a-4908-8706-050403020100'}"
            << "{'error':'gone'}";
        QTest::newRow("save: an update for another site")
            << "{'op':'save','origin':'https://examp1e.com','ref':'<alice>','password':'x'}" << "{'error':'origin'}";

        // The password is one that alice keeps, which does not help: the user name decides first
        // whether a login is new.
        QTest::newRow("check: a user not kept for the site")
            << "{'op':'check','origin':'https://example.com','user':'zed','password':'pw-alice'}"
            << "{'state':'new'}";
        // The origin is a host that no record names; the site in common is enough to find alice. A
        // check therefore looks as widely as a list does, not at the exact host only.
        QTest::newRow("check: the user and password kept, the case of the name aside")
            << "{'op':'check','origin':'https://login.example.com','user':'ALICE','password':'pw-alice'}"
            << "{'ref':'<alice>','state':'same'}";
        QTest::newRow("check: the user kept with another password")
            << "{'op':'check','origin':'https://example.com','user':'bob','password':'pw-new'}"
            << "{'ref':'<bob>','state':'changed'}";
        QTest::newRow("check: the user kept for a look-alike only")
            << "{'op':'check','origin':'https://example.com','user':'carol','password':'pw-carol'}"
            << "{'state':'new'}";

        QTest::newRow("status") << "{'op':'status'}" << "{'state':'unlocked'}";

        // Shared by the rows for requests that are malformed: a missing or unknown op, a wrong
        // type, a missing value, or an origin that is more than scheme, host and port.
        const char* bad = "{'error':'bad-request'}";
        QTest::newRow("no op") << "{'origin':'https://example.com'}" << bad;
        QTest::newRow("an unknown op") << "{'op':'delete','origin':'https://example.com'}" << bad;
        QTest::newRow("list without an origin") << "{'op':'list'}" << bad;
        QTest::newRow("an origin with a path") << "{'op':'list','origin':'https://example.com/login'}" << bad;
        QTest::newRow("an origin of another scheme") << "{'op':'list','origin':'ftp://example.com'}" << bad;
        QTest::newRow("an origin that is a number") << "{'op':'list','origin':7}" << bad;
        QTest::newRow("a ref that is no id") << "{'op':'fill','origin':'https://example.com','ref':'alice'}" << bad;
        QTest::newRow("a ref that is a number") << "{'op':'fill','origin':'https://example.com','ref':1}" << bad;
        QTest::newRow("check without a password") << "{'op':'check','origin':'https://example.com','user':'alice'}"
                                                  << bad;
        QTest::newRow("save into a personal category")
            << "{'op':'save','origin':'https://example.com','category':'tbIdentitasPribadi','user':'a','password':'b'}"
            << bad;
        // A save without a ref makes a new record and needs to know where. An update names its
        // record by the ref and goes without a category.
        QTest::newRow("save into no category")
            << "{'op':'save','origin':'https://example.com','user':'a','password':'b'}" << bad;
        QTest::newRow("save without a password")
            << "{'op':'save','origin':'https://example.com','category':'tbBlogging','user':'a'}" << bad;
        // An empty password is refused, whereas an empty user name is accepted and stored as a
        // dash, as a row of saves_data() shows.
        QTest::newRow("save an empty password")
            << "{'op':'save','origin':'https://example.com','category':'tbBlogging','user':'a','password':''}"
            << bad;
        QTest::newRow("save a user that is a number")
            << "{'op':'save','origin':'https://example.com','category':'tbBlogging','user':5,'password':'b'}" << bad;
    }
    void answers()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QCOMPARE(answerTo(request), answer);
    }

    // The first fill of a record on a host asks; a yes is kept for that record and host only.
    void fillsWhatThePersonAllows_data()
    {
        // The first two lists run in step, one question per request. The third holds an answer
        // only for each question that is not empty, so "remembered" has two requests, two
        // questions and one answer.
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("questions"); // for each request: the host asked for, "" none
        QTest::addColumn<QStringList>("answers");   // "yes" or "no" for each question
        QTest::addColumn<QString>("last");

        QTest::newRow("allowed")
            << QStringList{"{'op':'fill','origin':'https://example.com','ref':'<bob>'}"} << QStringList{"example.com"}
            << QStringList{"yes"} << "{'password':'pw-bob','user':'bob'}";
        QTest::newRow("declined") << QStringList{"{'op':'fill','origin':'https://example.com','ref':'<bob>'}"}
                                  << QStringList{"example.com"} << QStringList{"no"} << "{'error':'declined'}";
        QTest::newRow("remembered")
            << QStringList{"{'op':'fill','origin':'https://example.com','ref':'<bob>'}",
                           "{'op':'fill','origin':'https://example.com','ref':'<bob>'}"}
            << QStringList{"example.com", ""} << QStringList{"yes"} << "{'password':'pw-bob','user':'bob'}";
        // Only a yes is kept. After a no the same request asks once more, and the second answer
        // decides.
        QTest::newRow("asked again after a no")
            << QStringList{"{'op':'fill','origin':'https://example.com','ref':'<bob>'}",
                           "{'op':'fill','origin':'https://example.com','ref':'<bob>'}"}
            << QStringList{"example.com", "example.com"} << QStringList{"no", "yes"}
            << "{'password':'pw-bob','user':'bob'}";
        // The second host is the one bob's record is saved for, and still the yes given on
        // example.com does not cover it.
        QTest::newRow("asked again on another host")
            << QStringList{"{'op':'fill','origin':'https://example.com','ref':'<bob>'}",
                           "{'op':'fill','origin':'https://forum.example.com','ref':'<bob>'}"}
            << QStringList{"example.com", "forum.example.com"} << QStringList{"yes", "no"} << "{'error':'declined'}";
        QTest::newRow("asked again for another record")
            << QStringList{"{'op':'fill','origin':'https://example.com','ref':'<bob>'}",
                           "{'op':'fill','origin':'https://example.com','ref':'<alicia>'}"}
            << QStringList{"example.com", "example.com"} << QStringList{"yes", "yes"}
            << "{'password':'pw-alice','user':'alicia'}";
        QTest::newRow("the code asks as a fill does")
            << QStringList{"{'op':'totp','origin':'https://example.com','ref':'<alice>'}"}
            << QStringList{"example.com"} << QStringList{"no"} << "{'error':'declined'}";
        // Bob has no 2FA secret, so the answer is a failure. It still shows that the fill's yes
        // counted: without it the second request would have ended in a question, and none is
        // queued.
        QTest::newRow("a fill allows the code")
            << QStringList{"{'op':'fill','origin':'https://example.com','ref':'<bob>'}",
                           "{'op':'totp','origin':'https://example.com','ref':'<bob>'}"}
            << QStringList{"example.com", ""} << QStringList{"yes"}
            << "{'error':'failed','message':'Login ini tidak menyimpan rahasia 2FA.'}";
    }
    void fillsWhatThePersonAllows()
    {
        QFETCH(QStringList, requests);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, answers);
        QFETCH(QString, last);
        // One bridge for all requests of the row, so that an earlier yes can take effect on a
        // later one.
        browser::BridgeRequests bridge;
        QString answer;
        qsizetype asked = 0;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            // The index moves only when a question is due. In "asked again after a no" it goes 0,
            // 1; in "remembered" it stays at 1 after the first request, and no second answer is
            // read.
            if (!questions[i].isEmpty())
                expectQuestion(qPrintable(questions[i]),
                               answers[asked++] == QLatin1String("yes") ? MessageBox::Yes : MessageBox::No);
            answer = shown(ask(bridge, request(requests[i])));
            // Checked after each request, since a box that was queued but not shown would
            // otherwise answer the next request and hide the missing question.
            QCOMPARE(env_->pendingAnswers(), 0);
        }
        QCOMPARE(answer, last);
    }

    // The code at a fixed clock: in the fill, on its own, and copied through the clipboard guard.
    void givesTheCode()
    {
        // 1111111109 is 29 seconds into its 30-second step (37037036 × 30 = 1111111080), which
        // leaves the one second expected below. The clock must be fixed before the first request,
        // as the fill already carries a code.
        platform::Clock::setFixed(QDateTime::fromSecsSinceEpoch(1111111109, QTimeZone::utc()));
        browser::BridgeRequests bridge;
        // One question for three requests: the yes to the fill also covers reading the code and
        // copying it.
        expectQuestion("example.com", MessageBox::Yes);
        const QString filled = shown(ask(bridge, request("{'op':'fill','origin':'https://example.com','ref':'<alice>'}")));
        const QString code = shown(ask(bridge, request("{'op':'totp','origin':'https://example.com','ref':'<alice>'}")));
        const QString copied =
            shown(ask(bridge, request("{'op':'copy-totp','origin':'https://example.com','ref':'<alice>'}")));
        const QString expectedFill = "{'password':'pw-alice','totp':'081804','user':'alice'}";
        const QString expectedCode = "{'code':'081804','seconds':1}";
        const QString expectedCopy = "{'copied':true}";
        QCOMPARE(filled, expectedFill);
        QCOMPARE(code, expectedCode);
        QCOMPARE(copied, expectedCopy);
        QCOMPARE(QApplication::clipboard()->text(), "081804");
        // The right text on the clipboard could have been put there directly; a pending guard
        // shows that the copy went through SecretClipboard.
        QVERIFY(core::SecretClipboard::instance().isPending());
    }

    // A new record stands as an editor's Verify and save would leave it; an update keeps the old
    // password in the record's history. "reused" counts the other records keeping the password.
    void saves_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("stored"); // the record the answer names; none: nothing written

        // The site name is the registrable domain, example.org, while the address keeps the full
        // origin with its host shop.example.org.
        QTest::newRow("a new forum login")
            << "{'op':'save','origin':'https://shop.example.org','category':'tbForumInternet','user':'zoe','password':'pw-zoe'}"
            << "{'ref':'<new>','reused':0}" << int(DataCategory::ForumInternet)
            << QStringList{"example.org", "zoe", "-", "pw-zoe", "-", "-", "https://shop.example.org", "-", "-"};
        // The port stays in the address but not in the site name. The two others are alice and
        // alicia; the new record itself is not counted.
        QTest::newRow("a password kept by two others")
            << "{'op':'save','origin':'https://example.org:8443','category':'tbJejaringSosial','user':'yan','password':'pw-alice'}"
            << "{'ref':'<new>','reused':2}" << int(DataCategory::JejaringSosial)
            << QStringList{"example.org", "yan", "-", "pw-alice", "https://example.org:8443", "-", "-", "-"};
        // An IP address has no registrable domain, so all of it becomes the site name.
        QTest::newRow("a page in clear, no user name")
            << "{'op':'save','origin':'http://192.168.1.1','category':'tbBlogging','user':'','password':'pw-router'}"
            << "{'ref':'<new>','reused':0}" << int(DataCategory::Blogging)
            << QStringList{"192.168.1.1", "-", "-", "pw-router", "http://192.168.1.1", "-", "-"};
        QTest::newRow("an FTP login keeps the address as its host")
            << "{'op':'save','origin':'https://files.example.org','category':'tbFTP','user':'ftp','password':'pw-ftp'}"
            << "{'ref':'<new>','reused':0}" << int(DataCategory::FTP)
            << QStringList{"https://files.example.org", "-", "-", "ftp", "-", "pw-ftp", "-", "-"};
        // Only the password changes. The address keeps its form without a scheme, although the
        // origin sent has one, and the single other record with this password is erin's.
        QTest::newRow("an update")
            << "{'op':'save','origin':'https://forum.example.com','ref':'<bob>','password':'pw-erin'}"
            << "{'ref':'<bob>','reused':1}" << int(DataCategory::ForumInternet)
            << QStringList{"Example Forum", "bob", "-", "pw-erin", "-", "-", "forum.example.com", "-", "-"};
        // 255 characters, one more than fits. The category is still given because the test counts
        // that table's rows to show that nothing was added.
        QTest::newRow("a user name beyond the store's length")
            << QString("{'op':'save','origin':'https://example.org','category':'tbBlogging','user':'%1','password':'p'}")
                   .arg(QString(255, u'u'))
            << "{'error':'failed','message':'A value is longer than 254 characters; nothing was saved.'}"
            << int(DataCategory::Blogging) << QStringList{};
    }
    void saves()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QFETCH(int, category);
        QFETCH(QStringList, stored);
        const auto c = DataCategory(category);
        const QString table = QLatin1String(core::descriptor(c).table);
        // Counted before the save, because the fixture already has rows in each of these tables.
        const qsizetype before = env_->rows(core::UserConnection(), table).size();
        browser::BridgeRequests bridge;
        const QJsonObject reply = ask(bridge, this->request(request));
        QCOMPARE(shown(reply), answer);
        const db::RecordId id = db::RecordId::fromText(reply["ref"].toString());
        // The request's ref is what makes a save an update. The member is called through this,
        // since the fetched string hides its name.
        const bool update = this->request(request).contains("ref");
        // A new record adds one row; an update and a refused save add none.
        QCOMPARE(env_->rows(core::UserConnection(), table).size(), before + (stored.isEmpty() || update ? 0 : 1));
        if (stored.isEmpty())
            return;
        QCOMPARE(storedRow(c, id), stored);
        // Its editor's Verify finds nothing left to fill: the record opens and saves as one typed there.
        const editors::EditorDefinition* definitions[] = {
            &editors::socialNetworkEditor(), &editors::electronicMailEditor(), &editors::forumInternetEditor(),
            &editors::ftpEditor(), &editors::bloggingEditor()};
        // Only the editor of the row's category is asked. A category missing from the array above
        // would pass without this check, so a new row in saves_data() may need its editor added
        // there.
        for (const editors::EditorDefinition* d : definitions)
            if (d->category == c)
                QCOMPARE(editors::verifyPlan(*d, stored, std::vector<bool>(std::size_t(stored.size())), 0).fills,
                         std::vector<int>{});
        // A new record starts with no past passwords. The update leaves exactly one, and it is the
        // password bob had before, not the one just saved.
        const std::vector<db::PastSecret> past = db::pastSecrets(core::UserConnection(), id);
        QCOMPARE(past.size(), std::size_t(update ? 1 : 0));
        if (update)
            QCOMPARE(db::pastSecretValue(core::UserConnection(), past.front().entry), "pw-bob");
    }

    // The question and the history in either language; the history tells each fill and save by
    // its host, never with a password.
    void asksAndWritesTheHistory_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");
        // In the order of the requests the test sends: one fill, a new record, an update. Both
        // kinds of save are written alike, with the full host of the page.
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("Indonesian") << 0 << "Konfirmasi" << "Isi login untuk example.com?"
                                    << QStringList{"Diisi di browser: example.com",
                                                   "Disimpan dari browser: shop.example.org",
                                                   "Disimpan dari browser: forum.example.com"};
        QTest::newRow("English") << 1 << "Confirmation" << "Fill the login for example.com?"
                                 << QStringList{"Filled in the browser: example.com",
                                                "Saved from the browser: shop.example.org",
                                                "Saved from the browser: forum.example.com"};
    }
    void asksAndWritesTheHistory()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, question);
        QFETCH(QStringList, entries);
        // The question follows the setting and the history its own logging language, so both are
        // set, before the bridge gets its first request.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        QVERIFY(core::SaveLoggingLanguage(language));
        browser::BridgeRequests bridge;
        // The login may have written lines already; cutting them off by count leaves just what
        // these three requests added.
        const QStringList before = history();
        // Queued directly, since expectQuestion() knows only the Indonesian wording.
        env_->expectBox(Icon::Question, title, MessageBox::Yes, question);
        ask(bridge, request("{'op':'fill','origin':'https://example.com','ref':'<alice>'}"));
        ask(bridge, request("{'op':'save','origin':'https://shop.example.org','category':'tbBlogging','user':'zoe','password':'pw-zoe'}"));
        ask(bridge, request("{'op':'save','origin':'https://forum.example.com','ref':'<bob>','password':'pw-bob-2'}"));
        QCOMPARE(history().mid(before.size()), entries);
        // Goes through the whole history, not just the new lines. Each password used here begins
        // with "pw-", so this one search covers the old, the new and the filled ones.
        for (const QString& line : history())
            QVERIFY2(!line.contains("pw-"), qPrintable(line));
    }

    // The main window showing the category lists a record saved from the browser at once, and
    // Quick Find finds it.
    void theMainListAndQuickFindShowTheSave()
    {
        main_window::FORM_UTAMA* window = session_->show(session_->account().userName);
        QVERIFY(window);
        quickfind::SessionIndex& index = quickfind::SessionIndex::instance();
        index.start();
        // The index gets ready in its own time. Waiting for it before the save means that the
        // record found later came in as an update, not with the first build.
        QTRY_VERIFY(index.isReady());
        static_cast<core::MainWindowPort*>(window)->loadCategory(DataCategory::Blogging);
        const QAbstractItemModel* list = window->findChild<QTableView*>("LV")->model();
        // The state before the save, so that the comparison below can only pass if the open list
        // has changed.
        QCOMPARE(testsupport::shownColumn(*list, 0), (QStringList{"Plain", "Secure"}));
        // This bridge is given the window, unlike those of the other tests, because the save has
        // to reach the list it shows.
        browser::BridgeRequests bridge(window);
        ask(bridge, request("{'op':'save','origin':'https://shop.example.org','category':'tbBlogging','user':'zoe','password':'pw-zoe'}"));
        // Compared without waiting: the list must be up to date when the reply has come. The new
        // record stands first because the order ignores case.
        QCOMPARE(testsupport::shownColumn(*list, 0), (QStringList{"example.org", "Plain", "Secure"}));
        // While the index has no result to give, find() returns an empty optional and this an
        // empty list, so the comparison below can simply try again.
        const auto found = [&index] {
            QStringList names;
            if (const std::optional<quickfind::Results> results = index.find(QStringLiteral("zoe")))
                for (const quickfind::Hit& hit : results->hits)
                    names << hit.name + u'/' + hit.detail;
            return names;
        };
        QTRY_COMPARE(found(), QStringList{"example.org/zoe"});
    }

    // With digits as the only kind switched on and look-alike characters left out, 0 and 1 drop
    // away and 2 to 9 remain. The four kinds are all set, so the test does not depend on their
    // defaults.
    void generatesByTheSettings()
    {
        core::SecuritySettings& s = core::SecuritySettings::instance();
        QVERIFY(s.setValue(core::Security::spinPanjangPassword, 12));
        QVERIFY(s.setValue(core::Security::cekHurufKecil, 0));
        QVERIFY(s.setValue(core::Security::cekHurufBesar, 0));
        QVERIFY(s.setValue(core::Security::cekSimbol, 0));
        QVERIFY(s.setValue(core::Security::cekAngka, 1));
        QVERIFY(s.setValue(core::Security::cekTanpaMiripBentuk, 1));
        browser::BridgeRequests bridge;
        // An answer without a password gives an empty string here, which the pattern refuses, so
        // an error reply fails the test as well.
        const QString password = ask(bridge, request("{'op':'generate'}"))["password"].toString();
        QVERIFY2(QRegularExpression("^[2-9]{12}$").match(password).hasMatch(), qPrintable(password));
    }

    // A lock that falls while the question stands: a yes then fills nothing.
    void fillsNothingLockedWhileAsked()
    {
        // Runs while the box is open, which is after the request was accepted but before the
        // answer to the question. The bridge therefore has to look at the lock again once the yes
        // is in.
        env_->whenNextBoxShows([] { core::Session::instance().lock(); });
        expectQuestion("example.com", MessageBox::Yes);
        const QString locked = "{'error':'locked'}";
        QCOMPARE(answerTo("{'op':'fill','origin':'https://example.com','ref':'<bob>'}"), locked);
    }

    // Locked, nothing is answered: not even the list of what there is.
    void answersNothingLocked_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("list") << "{'op':'list','origin':'https://example.com'}";
        QTest::newRow("generate") << "{'op':'generate'}";
        // The op is unknown, yet the answer is "locked" and not "bad-request": the lock is checked
        // before the request is judged.
        QTest::newRow("a bad request") << "{'op':'nothing'}";
    }
    void answersNothingLocked()
    {
        QFETCH(QString, request);
        // The request text is filled in after the lock, which works because ids_ is held in memory
        // and needs no open database.
        core::Session::instance().lock();
        const QString locked = "{'error':'locked'}";
        QCOMPARE(answerTo(request), locked);
    }
};

// The tests use the clipboard, message boxes and a real window, so they need the QApplication that
// this macro creates in a widgets build.
QTEST_MAIN(TestBridgeRequests)
#include "tst_bridgerequests.moc"
