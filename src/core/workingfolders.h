#pragma once

#include <QString>

namespace sarvek {

// The program's working folders. They live beside the executable (a portable installation),
// or under the folder named by the environment variable SARVEK_HOME when it is set. Every
// path ends with a '/'.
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

    // Builds the paths on `root` (or on SARVEK_HOME / the executable's folder when empty) and
    // creates each folder that is missing. A folder that cannot be created is not reported
    // here; the file operations in it fail where they happen.
    static WorkingFolders setup(const QString &root = QString());

    // The folder the paths are built on: SARVEK_HOME, else the executable's folder.
    static QString defaultRoot();
};

} // namespace sarvek
