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
    // each folder that is missing; DataBase, Temp and UserInfo are made open to their owner
    // only. A folder that cannot be created is not reported here; the
    // file operations in it fail where they happen.
    static WorkingFolders setup(const QString &root = QString());

    // The folder the paths are built on, as the class comment says. Creates nothing.
    static QString defaultRoot();
    // Whether the executable's folder `folder` may hold the working folders: it can be
    // written and lies outside the system's program folders (/usr, /bin, /sbin).
    static bool isPortableFolder(const QString &folder);
};

// A file name read from a stored text (an INI value, a database column) reduced to a bare
// name inside its folder: every folder part, of either kind of slash, is dropped, and "." and
// ".." give nothing.
QString bareFileName(const QString &name);

} // namespace sarvek
