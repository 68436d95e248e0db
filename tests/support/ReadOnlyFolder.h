#pragma once
// A folder the program may not write into, for the tests of a failed save. Header-only.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

namespace testsupport {

// The rows of a table of read-only folders: "folder" is a system folder nobody may create files
// in, or a name to make inside the sandbox without write permission.
inline void readOnlyFolders()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("system folder") << "/proc";
    QTest::newRow("folder without write permission") << "terkunci";
}

// The folder of a row: made read-only inside `sandbox` when it is a name, given its write
// permission back at the end.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const QString& sandbox, const QString& folder)
        : path_(QDir::isAbsolutePath(folder) ? folder : sandbox + QLatin1Char('/') + folder),
          made_(!QDir::isAbsolutePath(folder))
    {
        if (made_) {
            QDir().mkpath(path_);
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    ~ReadOnlyFolder()
    {
        if (made_)
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    QString path() const { return path_; }
    // False where the permissions do not bind this user (root writes anywhere they allow none).
    bool isReadOnly() const { return !made_ || !QFileInfo(path_).isWritable(); }

private:
    QString path_;
    bool made_;
};

} // namespace testsupport
