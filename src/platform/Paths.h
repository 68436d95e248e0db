#pragma once

#include <QString>

namespace platform {

// Where the program keeps its files. Every folder can be moved: the data root by
// KTN_DATA_ROOT, the program folder by KTN_HOME, the settings folder by XDG_CONFIG_HOME
// (or, for tests, by setConfigFolder).
class Paths {
public:
    // Root of all databases: $KTN_DATA_ROOT, else ~/.local/share/vtktn/inc. Created 0700.
    static QString dataRoot();
    // Help pages and pictures: $KTN_HOME, else <binary>/../share/ktn (or the source
    // tree's resources/ folder when running from a build directory).
    static QString programFolder();
    // Settings file and the data-protection key: <XDG config>/vtktn, created 0700 (an existing
    // one loses the group's and others' access).
    static QString configFolder();
    static void setConfigFolder(const QString& folder); // empty = back to the default
    // Creates a folder with every missing level, each new level owner-only; an existing folder
    // is left as it is. True when the folder exists afterwards.
    static bool makePrivateFolder(const QString& folder);
};

} // namespace platform
