#pragma once

#include <QString>

namespace sarvek {

// The program's working folders. They live under the folder named by the environment variable
// SARVEK_HOME when it is set; else beside the executable when that folder can be written and
// is no system folder (a portable installation); else in the user's data folder
// (QStandardPaths::AppDataLocation). Every path ends with a '/'.
struct WorkingFolders
{
    QString appDir;
    QString dataBaseDir;
    QString imagesDir;
    QString exportDir;
    QString downloadDir;
    QString tempDir;
    QString userInfoDir;
    QString fileDataDir;

    // The seven sub-folder names in the order they are created.
    static const QStringList &folderNames();

    // Builds the paths on `root` (or on defaultRoot() when empty) and creates the root and
    // each folder that is missing. A folder that cannot be created is not reported here; the
    // file operations in it fail where they happen.
    static WorkingFolders setup(const QString &root = QString());

    // The folder the paths are built on, as the class comment says. Creates nothing.
    static QString defaultRoot();
    // Whether the executable's folder `folder` may hold the working folders: it can be
    // written and lies outside the system's program folders (/usr, /bin, /sbin).
    static bool isPortableFolder(const QString &folder);
};

} // namespace sarvek
