#include "core/ActivityHistory.h"

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "core/SettingsTable.h"
#include "platform/SystemInfo.h"

#include <QDateTime>

namespace core {
namespace {
// The one stored setting of the history: the language entries are written in, 0 Indonesian or
// 1 English, kept as its number.
constexpr SettingRow kRows[] = {numberRow("CmbBahasaPencatatan", 0, 0, 1)};
constexpr SettingsTable kSettings{"SetBahasaRiwayat", kRows};

// Asks for no rows: the store only appends, and a long history is not read for that.
const db::Query kAppendSource = db::Query::all(QStringLiteral("tbRiwayat")).where(QStringLiteral("0"));
} // namespace

int LoggingLanguage()
{
    return kSettings.load().first().number;
}

bool SaveLoggingLanguage(int language)
{
    return kSettings.save({{language, {}}});
}

QString AppendActivityEntry(const platform::KeptPhrase& text)
{
    if (!settingOn(Setting::cekRiwayatAktivitas) || Session::instance().isLocked())
        return {};
    ActivityHistory& store = ActivityHistory::instance();
    store.ensureBound();
    const QString written = text.in(LoggingLanguage());
    store.append(written);
    return written;
}

ActivityHistory& ActivityHistory::instance()
{
    static ActivityHistory store;
    return store;
}

void ActivityHistory::bind()
{
    unbind();
    db::Database connection;
    ReopenUserConnection(connection); // throws when nobody is logged in
    bind(connection, Session::instance().userName());
}

void ActivityHistory::bind(const db::Database& connection, const QString& userName)
{
    unbind();
    connection_ = connection;
    user_ = userName;
}

void ActivityHistory::ensureBound()
{
    // Each login has a key of its own, so a store bound for an earlier login of the same
    // name is bound anew as well.
    const Session& session = Session::instance();
    if (isBound() && user_ == session.userName() && connection_.recordKey() == &session.recordKey())
        return;
    bind();
}

void ActivityHistory::unbind()
{
    appender_.close();
    appender_.setConnection({});
    connection_.close();
    user_.clear();
}

void ActivityHistory::append(const QString& activity)
{
    if (!isBound())
        throw db::Error(QStringLiteral("The activity history is not open."));
    if (!appender_.isOpen()) {
        appender_.setConnection(connection_);
        appender_.open(kAppendSource);
    }
    const QDateTime now = platform::Clock::now(); // one reading for all six parts
    const QDate date = now.date();
    const QTime time = now.time();
    appender_.addNew({QString::number(date.day()), QString::number(date.month()), QString::number(date.year()),
                      QString::number(time.hour()), QString::number(time.minute()), QString::number(time.second()),
                      activity, LocalComputerName()});
}

QString LocalComputerName()
{
    QString name = platform::SystemInfo::computerName();
    const int nul = int(name.indexOf(QChar(0)));
    if (nul >= 0)
        name.truncate(nul);
    return name;
}

void ActivityHistory::clear()
{
    if (!isBound())
        throw db::Error(QStringLiteral("The activity history is not open."));
    connection_.exec(QStringLiteral("Delete From tbRiwayat"));
}

} // namespace core
