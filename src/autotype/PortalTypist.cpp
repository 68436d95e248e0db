/*
 * Types text by turning each character into a key symbol and sending it to the desktop portal as
 * blocking D-Bus calls. The first typing opens a session and keeps its path in session_ for later
 * ones; an empty session_ means a new session has to be asked for. Opening one takes three portal
 * requests through ask, which waits in a local event loop until the portal's signal or a timeout
 * comes. Inner methods report failure as a false or empty result with a text in their error
 * string, and type passes that text to its caller.
 */
#include "autotype/PortalTypist.h"

#include "autotype/WaylandKeys.h"
#include "autotype/WaylandTypists.h"
#include "core/Language.h"
#include "core/SecuritySettings.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

namespace autotype {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
constexpr quint32 kKeyboard = 1;     // the device type bit of a keyboard
constexpr quint32 kUntilRevoked = 2; // persist_mode: kept until the person revokes it
constexpr quint32 kShiftL = 0xffe1, kTab = 0xff09, kReturn = 0xff0d;
constexpr int kAfterFirstShiftMs = 50;

// A request's handle_token: unique among this process's requests, as the portal asks.
QString nextToken()
{
    // Session tokens draw on the same counter: in process 4242 the first session takes ktn4242_1
    // and its CreateSession request ktn4242_2.
    static int made = 0;
    return QStringLiteral("ktn%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
}

// Works out where the portal will put a request before it is made. Sender ":1.42" loses its colon
// and its dot becomes an underscore, since an object path allows neither, so token ktn4242_2 gives
// ".../request/1_42/ktn4242_2".
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// Reads one property of the remote desktop interface, blocking for at most five seconds. A failure
// fills `error` and returns an invalid QVariant, whose toUInt() is 0. A good reply carries the
// value inside a D-Bus variant, which is unwrapped here.
QVariant property(const QDBusConnection& bus, const QString& name, QString* error)
{
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kRemoteDesktop << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *error = reply.errorMessage();
        return {};
    }
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

} // namespace

// Catches one Request's Response.
class ResponseCatcher : public QObject {
    Q_OBJECT
public:
    // Kept apart from the response code so that ask can tell a request nobody answered from one
    // the portal answered with a failure.
    bool answered = false;
    uint response = 2;
    QVariantMap results;
signals:
    void caught();
public slots:
    void take(uint code, const QVariantMap& values)
    {
        answered = true;
        response = code;
        results = values;
        emit caught();
    }
};

PortalTypist::PortalTypist(const QDBusConnection& bus, PortalWaits waits) : bus_(bus), waits_(waits) {}

PortalTypist::~PortalTypist()
{
    closeSession();
}

QString PortalTypist::name() const
{
    return QStringLiteral("GNOME (Wayland)");
}

// Returns what cannot be typed, or nothing when all of it can. The key symbol check comes first,
// as it needs no keymap; the layout check follows.
std::optional<QString> PortalTypist::untypable(const QString& text)
{
    if (auto none = firstWithoutKeysym(text))
        return none;
    // Unset means not asked yet, empty means asked without result. Either way the compositor is
    // asked once in the typist's life.
    if (!keymap_)
        keymap_ = compositorKeymap();
    // Without a keymap the layout cannot be checked, and having a key symbol is enough.
    if (keymap_->isEmpty())
        return std::nullopt;
    return firstMissingFromLayout(text, *keymap_);
}

// `why` is written without a null check, so the caller must pass a string. It stays untouched when
// the keyboard is offered.
bool PortalTypist::offered(const QDBusConnection& bus, QString* why)
{
    QString error;
    const QVariant types = property(bus, QStringLiteral("AvailableDeviceTypes"), &error);
    if (!types.isValid()) {
        *why = notAvailableHere(core::say({"portal desktop tidak menawarkan desktop jarak jauh (%1).",
                                           "the desktop portal offers no remote desktop (%1)."})
                                    .arg(error));
        return false;
    }
    // The types are a bit mask: 3 holds bit 1 and passes, 2 does not and is refused.
    if (!(types.toUInt() & kKeyboard)) {
        *why = notAvailableHere(core::say({"portal desktop tidak menawarkan papan ketik jarak jauh.",
                                           "the desktop portal offers no remote keyboard."}));
        return false;
    }
    return true;
}

// Gives null for two reasons that `why` tells apart: on another desktop it is left alone, on GNOME
// under Wayland it says why the portal cannot be used.
std::unique_ptr<Typist> portalTypistForThisDesktop(QString* why)
{
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    // The variable may list several names: "ubuntu:GNOME" splits in two and matches by its second
    // part.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    if (!wayland || !desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        return nullptr;
    QString reason;
    if (!PortalTypist::offered(QDBusConnection::sessionBus(), &reason)) {
        if (why)
            *why = reason;
        return nullptr;
    }
    return std::make_unique<PortalTypist>();
}

// Makes one portal request and returns its results, only for response 0. The last of `arguments`
// must be the options map: it is taken off, given the handle_token and put back. Every path
// without results sets *error, so `error` must not be null.
std::optional<QVariantMap> PortalTypist::ask(const QString& method, QVariantList arguments, int waitMs, QString* error)
{
    const QString token = nextToken();
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;

    // Listening before the call: the Response may come before the call's reply.
    ResponseCatcher catcher;
    // Follows the path being listened on, so that each disconnect and the Close below name the
    // right request.
    QString listened = requestPath(bus_, token);
    bus_.connect(kService, listened, kRequest, QStringLiteral("Response"), &catcher, SLOT(take(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kRemoteDesktop, method);
    call.setArguments(arguments);
    // This reply only brings the request's handle, so portalMs is enough even for Start. The
    // decision itself comes as the Response signal, for which waitMs counts.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, waits_.portalMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus_.disconnect(kService, listened, kRequest, QStringLiteral("Response"), &catcher, SLOT(take(uint, QVariantMap)));
        *error = core::say({"Portal desktop menolak %1: %2", "The desktop portal refused %1: %2"}).arg(method, reply.errorMessage());
        return std::nullopt;
    }
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != listened) {
        // An older portal names the request itself.
        bus_.disconnect(kService, listened, kRequest, QStringLiteral("Response"), &catcher, SLOT(take(uint, QVariantMap)));
        listened = handle;
        bus_.connect(kService, listened, kRequest, QStringLiteral("Response"), &catcher, SLOT(take(uint, QVariantMap)));
    }
    if (!catcher.answered) {
        // Ends at the answer or at the timeout, whichever is first. The timer is bound to the
        // loop, so it cannot fire once the loop is gone. Other events of the program are handled
        // meanwhile, so its slots may run before ask returns.
        QEventLoop loop;
        QObject::connect(&catcher, &ResponseCatcher::caught, &loop, &QEventLoop::quit);
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bus_.disconnect(kService, listened, kRequest, QStringLiteral("Response"), &catcher, SLOT(take(uint, QVariantMap)));
    if (!catcher.answered) {
        // Withdraws the request at the portal, so that a question still open on the desktop does
        // not outlive the wait. No reply is awaited.
        bus_.call(QDBusMessage::createMethodCall(kService, listened, kRequest, QStringLiteral("Close")), QDBus::NoBlock);
        *error = core::say({"Portal desktop tidak menjawab %1 dalam %2 detik.",
                            "The desktop portal did not answer %1 within %2 seconds."})
                     .arg(method)
                     .arg(waitMs / 1000.0);
        return std::nullopt;
    }
    if (catcher.response == 1) {
        *error = core::say({"Izin mengetik ditolak di desktop.", "Typing was not allowed on the desktop."});
        return std::nullopt;
    }
    if (catcher.response != 0) {
        *error = core::say({"Portal desktop gagal pada %1.", "The desktop portal failed at %1."}).arg(method);
        return std::nullopt;
    }
    return catcher.results;
}

// Leaves session_ set only when it returns true: each failure after CreateSession goes through
// closeSession.
bool PortalTypist::startSession(QString* error)
{
    const std::optional<QVariantMap> created =
        ask(QStringLiteral("CreateSession"), {QVariantMap{{QStringLiteral("session_handle_token"), nextToken()}}},
            waits_.portalMs, error);
    if (!created)
        return false;
    const QString session = created->value(QStringLiteral("session_handle")).toString();
    if (session.isEmpty()) {
        *error = core::say({"Portal desktop tidak memberi sesi.", "The desktop portal gave no session."});
        return false;
    }
    QString versionError;
    // A failed read counts as 0 and is handled like version 1: persist_mode and restore_token came
    // with version 2 and are left out.
    const uint version = property(bus_, QStringLiteral("version"), &versionError).toUInt();
    QVariantMap devices{{QStringLiteral("types"), QVariant::fromValue(kKeyboard)}};
    if (version >= 2) {
        devices.insert(QStringLiteral("persist_mode"), QVariant::fromValue(kUntilRevoked));
        const QString token = core::SecuritySettings::instance().portalToken();
        if (!token.isEmpty())
            devices.insert(QStringLiteral("restore_token"), token);
    }
    // Set before the remaining requests, because closeSession works on session_ and the portal
    // already holds the session.
    session_ = session;
    if (!ask(QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(session)), devices}, waits_.portalMs, error)) {
        closeSession();
        return false;
    }
    const std::optional<QVariantMap> started = ask(
        QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(session)), QString(), QVariantMap{}}, waits_.personMs, error);
    if (!started) {
        closeSession();
        return false;
    }
    // Stored before the devices are checked: the token sent above is spent by the restore, so its
    // successor is kept even if this session is closed below.
    if (started->contains(QStringLiteral("restore_token")))
        core::SecuritySettings::instance().keepPortalToken(started->value(QStringLiteral("restore_token")).toString());
    // The desktop may grant less than was asked for. A missing entry reads as 0 and counts as no
    // keyboard.
    if (!(started->value(QStringLiteral("devices")).toUInt() & kKeyboard)) {
        *error = core::say({"Desktop tidak memberi papan ketik untuk mengetik.", "The desktop did not grant a keyboard to type with."});
        closeSession();
        return false;
    }
    return true;
}

void PortalTypist::closeSession()
{
    // Makes a second call harmless, so the destructor can call this whether or not a session was
    // opened.
    if (session_.isEmpty())
        return;
    bus_.call(QDBusMessage::createMethodCall(kService, session_, QStringLiteral("org.freedesktop.portal.Session"),
                                             QStringLiteral("Close")),
              QDBus::NoBlock);
    session_.clear();
}

bool PortalTypist::sendKeysym(quint32 keysym, QString* error)
{
    // State 1 presses the key and 0 releases it. Waiting for each reply keeps the keys in order
    // and shows at once when the session has ended.
    for (const uint state : {1u, 0u}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kRemoteDesktop, QStringLiteral("NotifyKeyboardKeysym"));
        // Qt derives the D-Bus types from the C++ ones, and the portal expects a signed keysym and
        // an unsigned state; hence the cast and the 1u and 0u.
        call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap{} << int(keysym) << state;
        const QDBusMessage reply = bus_.call(call, QDBus::Block, waits_.portalMs);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            // The person may have stopped the sharing: the next typing asks for a new session.
            *error = core::say({"Portal desktop berhenti menerima ketikan: %1", "The desktop portal stopped taking keys: %1"})
                         .arg(reply.errorMessage());
            session_.clear();
            return false;
        }
    }
    return true;
}

// `error` may be null here, so the inner calls write to the local `reason`. A stop returns Stopped
// without a text; keys already sent stay typed and the session stays open.
Typed PortalTypist::type(const QList<Step>& steps, const std::function<bool()>& stop, QString* error)
{
    QString reason;
    if (session_.isEmpty() && !startSession(&reason)) {
        if (error)
            *error = reason;
        return Typed::Failed;
    }
    if (!sendKeysym(kShiftL, &reason) || !pause(kAfterFirstShiftMs, stop)) {
        if (error)
            *error = reason;
        // sendKeysym gives a reason whenever it fails, while pause has no access to it, so an
        // empty reason means the pause was stopped.
        return reason.isEmpty() ? Typed::Stopped : Typed::Failed;
    }
    for (const Step& step : steps) {
        QList<quint32> keys;
        switch (step.kind) {
        case Step::Kind::Text:
            // A character beyond 16 bits takes two QChars but is one code point here, and so one
            // key.
            for (char32_t c : step.text.toUcs4())
                keys << keysymOf(c);
            break;
        case Step::Kind::Tab:
            keys << kTab;
            break;
        case Step::Kind::Enter:
            keys << kReturn;
            break;
        // Adds no keys, so the loop below has nothing to send for this step.
        case Step::Kind::Delay:
            if (!pause(step.delayMs, stop))
                return Typed::Stopped;
            break;
        }
        for (quint32 key : keys) {
            if (stop && stop())
                return Typed::Stopped;
            if (!sendKeysym(key, &reason)) {
                if (error)
                    *error = reason;
                return Typed::Failed;
            }
        }
    }
    return Typed::Done;
}

} // namespace autotype

#include "PortalTypist.moc"
