/*
 * Returns the build's version text and finds the folder of the program's shipped files, trying the
 * path relative to the executable before the system's data folders.
 */
#include "programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sarvek {

QString programVersion()
{
    return QStringLiteral(SARVEK_VERSION);
}

QString sharedDataDir()
{
    // applicationDirPath() needs an application object, so without one only the system's data
    // folders are searched.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(SARVEK_DATA_FROM_BIN);
        if (QFileInfo(beside).isDir())
            return QDir::cleanPath(beside) + u'/';
    }
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral(SARVEK_DATA_NAME),
                                                 QStandardPaths::LocateDirectory);
    return found.isEmpty() ? QString() : QDir::cleanPath(found) + u'/';
}

} // namespace sarvek
