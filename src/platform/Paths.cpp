#include "platform/Paths.h"

#include "platform/SafeFiles.h"
#include "platform/TestHooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {
namespace {
QString& configOverride()
{
    return testHooks().configFolder;
}
} // namespace

bool Paths::makePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // Each missing level is made owner-only from the start (QDir::mkpath would give the
    // upper levels whatever the umask allows).
    QStringList missing;
    for (QString level = path; !QFileInfo::exists(level); level = QFileInfo(level).path())
        missing.prepend(level);
    for (const QString& level : std::as_const(missing))
        if (!QDir().mkdir(level, ownerOnly) && !QFileInfo(level).isDir())
            return false;
    // A folder that existed already keeps its permissions: it may be one the user chose
    // (KTN_DATA_ROOT) and shares with other things.
    return QFileInfo(path).isDir();
}

QString Paths::dataRoot()
{
    QString root = qEnvironmentVariable("KTN_DATA_ROOT");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/vtktn/inc";
    root = QDir::cleanPath(root);
    makePrivateFolder(root);
    return root;
}

QString Paths::programFolder()
{
    const QString home = qEnvironmentVariable("KTN_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    const QString bin = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(bin + "/../share/ktn");
    if (QFileInfo::exists(installed))
        return installed;
#ifdef KTN_SOURCE_RESOURCES
    return QStringLiteral(KTN_SOURCE_RESOURCES);
#else
    return installed;
#endif
}

QString Paths::configFolder()
{
    QString folder = configOverride();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vtktn";
    makePrivateFolder(folder);
    // It holds the settings and the protection key: the user's alone, whatever it was left at.
    safefiles::keepToOwner(folder);
    return folder;
}

void Paths::setConfigFolder(const QString& folder)
{
    configOverride() = folder;
}

} // namespace platform
