#include "workingfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace sarvek {

const QStringList &WorkingFolders::folderNames()
{
    static const QStringList names{QStringLiteral("DataBase"), QStringLiteral("Images"),
                                   QStringLiteral("Export"),   QStringLiteral("DWN"),
                                   QStringLiteral("Temp"),     QStringLiteral("UserInfo"),
                                   QStringLiteral("FileData")};
    return names;
}

QString WorkingFolders::defaultRoot()
{
    const QString home = qEnvironmentVariable("SARVEK_HOME");
    if (!home.isEmpty())
        return home;
    return QCoreApplication::applicationDirPath();
}

static QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

WorkingFolders WorkingFolders::setup(const QString &root)
{
    WorkingFolders f;
    f.appDir = withSlash(QDir::cleanPath(root.isEmpty() ? defaultRoot() : root));
    const QStringList &names = folderNames();
    QString *targets[] = {&f.dataBaseDir, &f.imagesDir, &f.exportDir, &f.downloadDir,
                          &f.tempDir,     &f.userInfoDir, &f.fileDataDir};
    QDir base(f.appDir);
    for (int i = 0; i < names.size(); ++i) {
        *targets[i] = f.appDir + names[i] + u'/';
        if (!QFileInfo::exists(*targets[i]))
            base.mkdir(names[i]);
    }
    return f;
}

} // namespace sarvek
