/*
 * Builds the text of a browser's host manifest and writes it to disk. hostManifest fills the
 * compiled-in template with the host program's path, escaped for JSON. writeHostManifest first
 * makes the target folder, then writes that text through a whole-file writer and hands back the
 * path. userHostManifestFolder only works out a folder, so a caller can pass that one or another
 * to writeHostManifest.
 */
#include "browser/HostManifests.h"

#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace browser {
namespace {

constexpr int kEnglish = 1;

QString templateText(HostBrowser browser)
{
    QFile file(browser == HostBrowser::Chromium ? QStringLiteral(":/browser/chromium-host.json.in")
                                                : QStringLiteral(":/browser/firefox-host.json.in"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// `text` as the inside of a JSON string.
QString jsonString(const QString& text)
{
    // Serialising a one-element array borrows Qt's own escaping: a path /a"b becomes ["/a\"b"],
    // and cutting two characters from each end leaves /a\"b.
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return array.mid(2, array.size() - 4); // without [" and "]
}

// Makes each missing folder of `folder` the user's alone (0700).
bool makeFolders(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // A file in the way stops the work, and so does a dangling link, for which exists() is false.
    if (info.exists() || info.isSymLink())
        return false;
    // Parents are made first; the recursion ends at a folder that already exists, whose
    // permissions stay as they are.
    return makeFolders(info.absolutePath()) &&
           QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString hostManifestFileName()
{
    return QStringLiteral("id.kestrana.ktn.json");
}

QString hostManifest(HostBrowser browser, const QString& hostPath)
{
    return templateText(browser).replace(QLatin1String("@KTN_BROWSER_HOST@"), jsonString(hostPath));
}

QString userHostManifestFolder(HostBrowser browser)
{
    if (browser == HostBrowser::Firefox)
        return QDir::homePath() + QStringLiteral("/.mozilla/native-messaging-hosts");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME falls back to ~/.config.
    const QString base = QDir::isAbsolutePath(config) ? config : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/chromium/NativeMessagingHosts");
}

QString writeHostManifest(HostBrowser browser, const QString& folder, const QString& hostPath, QString* why)
{
    const QString path = QDir::cleanPath(folder) + QLatin1Char('/') + hostManifestFileName();
    if (!makeFolders(QDir::cleanPath(folder))) {
        if (why)
            *why = QStringLiteral("The folder %1 cannot be made.").arg(QDir::cleanPath(folder));
        return {};
    }
    platform::safefiles::WholeFileWriter file(path);
    if (!file.open() || !file.write(hostManifest(browser, hostPath).toUtf8()) || !file.commit()) {
        if (why)
            *why = file.failure().text(kEnglish);
        return {};
    }
    return path;
}

} // namespace browser
