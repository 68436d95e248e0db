// The map (ARCHITECTURE.md) against the code: each list the map keeps under "Checked lists" is
// the list the code holds, so a library, a menu entry, a session service, a side table or a
// settings section added or gone without the map shows here.

#include "core/MenuEntries.h"
#include "login/FormLogin.h"
#include "support/TestEnvironment.h"
#include "windows/InstallWindows.h"

#if KTN_MAP_SESSION_SERVICES
#include "core/SessionService.h"
#endif
#if KTN_MAP_SIDE_TABLES
#include "db/SideTables.h"
#endif

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The rows of the table under `heading` in the map, up to the next heading: each row's cells
// trimmed, with backticks and HTML comments taken out; the header row and its rule skipped.
QList<QStringList> mapTable(const QString& map, const QString& heading)
{
    static const QRegularExpression comment("<!--.*?-->");
    QList<QStringList> rows;
    const QStringList lines = map.split('\n');
    const qsizetype start = lines.indexOf(heading);
    if (start < 0)
        return rows;
    int tableLine = 0;
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith('#'); ++i) {
        QString line = lines[i].trimmed();
        if (!line.startsWith('|'))
            continue;
        if (tableLine++ < 2)
            continue;
        line.remove(comment).remove('`');
        QStringList cells = line.mid(1, line.endsWith('|') ? line.size() - 2 : -1).split('|');
        for (QString& cell : cells)
            cell = cell.trimmed();
        rows << cells;
    }
    return rows;
}

QString joinedSorted(QStringList names)
{
    for (QString& name : names)
        name = name.trimmed();
    names.removeAll(QString());
    names.sort();
    return names.join(", ");
}

// Each library with its floor and what it links, from the build: a library links nothing of
// the program on floor 1, else it stands one floor above the highest it links.
QStringList librariesInTheBuild()
{
    QMap<QString, QStringList> links;
    for (const QString& line : readText(KTN_MAP_LIBRARIES).split('\n', Qt::SkipEmptyParts)) {
        QStringList names = line.split(' ', Qt::SkipEmptyParts);
        const QString library = names.takeFirst();
        links[library] = names;
    }
    QMap<QString, int> floors;
    const std::function<int(const QString&)> floorOf = [&](const QString& library) {
        if (!floors.contains(library)) {
            int floor = 1;
            for (const QString& below : links.value(library))
                floor = std::max(floor, floorOf(below) + 1);
            floors[library] = floor;
        }
        return floors[library];
    };
    QStringList rows;
    for (auto it = links.cbegin(); it != links.cend(); ++it)
        rows << QString("%1 on floor %2 links: %3").arg(it.key()).arg(floorOf(it.key())).arg(joinedSorted(it.value()));
    return rows;
}

QStringList librariesInTheMap(const QList<QStringList>& table)
{
    QStringList rows;
    for (const QStringList& cells : table)
        rows << QString("%1 on floor %2 links: %3").arg(cells.value(1), cells.value(0), joinedSorted(cells.value(2).split(',')));
    return rows;
}

const char* windowName(core::MenuWindow window)
{
    switch (window) {
    case core::MenuWindow::Main:
        return "Main";
    case core::MenuWindow::Login:
        return "Login";
    case core::MenuWindow::NewAccount:
        return "NewAccount";
    case core::MenuWindow::Settings:
        return "Settings";
    }
    return "";
}

QStringList menuEntriesInTheCode()
{
    QStringList rows;
    for (core::MenuWindow window : {core::MenuWindow::Main, core::MenuWindow::Login, core::MenuWindow::NewAccount,
                                    core::MenuWindow::Settings})
        for (const core::MenuEntry& entry : core::menuEntries(window))
            rows << QString("%1 %2 \"%3\"").arg(windowName(window), entry.name, entry.caption.in(0));
    return rows;
}

QStringList menuEntriesInTheMap(const QList<QStringList>& table)
{
    QStringList rows;
    for (const QStringList& cells : table)
        rows << QString("%1 %2 \"%3\"").arg(cells.value(0), cells.value(1), cells.value(2));
    return rows;
}

// Every section a settings table of the program names: `SettingsTable name{"Section", ...}`, or
// a function `SettingsTable name() { return {"section", ...}; }`.
QStringList settingsSectionsInTheCode()
{
    static const QRegularExpression table("SettingsTable[ \\t]+\\w+(?:\\(\\))?\\s*\\{\\s*(?:return\\s*\\{\\s*)?\"([^\"]+)\"");
    QStringList sections;
    QDirIterator files(QStringLiteral(KTN_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString text = readText(files.next());
        for (const QRegularExpressionMatch& match : table.globalMatch(text))
            sections << match.captured(1);
    }
    return sections;
}

QStringList firstColumn(const QList<QStringList>& table, int column = 0)
{
    QStringList names;
    for (const QStringList& cells : table)
        names << cells.value(column);
    return names;
}

// What one side holds and the other lacks, for the failure's message.
QString difference(const QStringList& inMap, const QStringList& inCode)
{
    const QSet<QString> map(inMap.cbegin(), inMap.cend());
    const QSet<QString> code(inCode.cbegin(), inCode.cend());
    QStringList onlyMap = (map - code).values();
    QStringList onlyCode = (code - map).values();
    onlyMap.sort();
    onlyCode.sort();
    return "\n  in the map, not in the code: " + onlyMap.join("; ") + "\n  in the code, not in the map: " +
           onlyCode.join("; ");
}

} // namespace

class MapTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // Each checked list of the map holds what the code holds: the libraries with their floors
    // and links, the menu entries every library adds (installed as the program starts them),
    // the session services in the order they are driven, the side tables, and the settings
    // sections. Where the order means something (the services) it is compared too.
    void eachCheckedListIsTheCodes_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("ordered");
        QTest::newRow("libraries") << "### Libraries" << false;
        QTest::newRow("menu entries") << "### Menu entries" << false;
        QTest::newRow("session services") << "### Session services" << true;
        QTest::newRow("side tables") << "### Side tables" << false;
        QTest::newRow("settings sections") << "### Settings sections" << false;
    }
    void eachCheckedListIsTheCodes()
    {
        QFETCH(QString, heading);
        QFETCH(bool, ordered);
        const QString map = readText(QStringLiteral(KTN_SOURCE_DIR "/ARCHITECTURE.md"));
        QVERIFY2(!map.isEmpty(), "ARCHITECTURE.md cannot be read");
        const QList<QStringList> table = mapTable(map, heading);
        QVERIFY2(!table.isEmpty(), qPrintable("the map has no table under " + heading));

        env->createAccount("budiman", "rahasia-1"); // the login window reads the accounts
        login::FormLogin loginWindow(nullptr, login::FormLogin::Load::Later);
        windows::installWindows(loginWindow);

        QStringList inMap;
        QStringList inCode;
        if (heading == "### Libraries") {
            inMap = librariesInTheMap(table);
            inCode = librariesInTheBuild();
            QVERIFY2(!inCode.isEmpty(), KTN_MAP_LIBRARIES " holds no library");
        } else if (heading == "### Menu entries") {
            inMap = menuEntriesInTheMap(table);
            inCode = menuEntriesInTheCode();
        } else if (heading == "### Session services") {
            inMap = firstColumn(table, 1);
#if KTN_MAP_SESSION_SERVICES
            for (const core::ServiceRank rank : core::ranksInUse())
                inCode << QString::fromLatin1(core::rankName(rank));
#else
            QSKIP("the session services have no registry to read yet (KTN_MAP_SESSION_SERVICES)");
#endif
        } else if (heading == "### Side tables") {
            inMap = firstColumn(table);
#if KTN_MAP_SIDE_TABLES
            for (const db::SideTable& side : db::sideTables())
                inCode << side.table;
#else
            QSKIP("the side tables have no descriptors to read yet (KTN_MAP_SIDE_TABLES)");
#endif
        } else {
            inMap = firstColumn(table);
            inCode = settingsSectionsInTheCode();
        }
        if (!ordered) {
            inMap.sort();
            inCode.sort();
        }
        const QString why = heading + " differs from the code:" + difference(inMap, inCode) +
                            (ordered ? "\n  (in this order: " + inCode.join(", ") + ")" : "");
        // A failure's message is cut at a thousand characters; the whole difference goes to the log.
        if (inMap != inCode)
            qWarning().noquote() << why;
        QVERIFY2(inMap == inCode, qPrintable(why));
    }
};

QTEST_MAIN(MapTest)
#include "tst_map.moc"
