/*
 * Chooses the root of the program's working folders and builds the seven sub-folder paths under
 * it, each ending in '/'. setup() resolves the root through defaultRoot(), creates the root and
 * each missing folder, and gives the folders holding private data owner-only permissions. Paths
 * and folder names are paired by position. bareFileName() strips folder parts from stored file
 * names.
 */
#include "workingfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

namespace sarvek {

const QStringList &WorkingFolders::folderNames()
{
    // setup() pairs these names by index with its target fields, so the order here must match that
    // array.
    static const QStringList names{QStringLiteral("DataBase"), QStringLiteral("Images"),
                                   QStringLiteral("Export"),   QStringLiteral("DWN"),
                                   QStringLiteral("Temp"),     QStringLiteral("UserInfo"),
                                   QStringLiteral("FileData")};
    return names;
}

QString WorkingFolders::defaultRoot()
{
    // The variable takes precedence over everything; a relative value is resolved against the
    // current directory.
    const QString home = qEnvironmentVariable("SARVEK_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString programDir = QCoreApplication::applicationDirPath();
    if (isPortableFolder(programDir))
        return programDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool WorkingFolders::isPortableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // An empty, missing or unwritable folder is never portable.
    if (folder.isEmpty() || !info.isDir() || !info.isWritable())
        return false;
    // The superuser may write anywhere; a program installed with the system still keeps its
    // data with the user.
    const QString path = info.canonicalFilePath() + u'/';
    // The trailing '/' added above makes the folder /usr itself match "/usr/", and
    // canonicalFilePath resolves links into these folders.
    for (const char *system : {"/usr/", "/bin/", "/sbin/"})
        if (path.startsWith(QLatin1StringView(system)))
            return false;
    return true;
}

static QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// Keeps the text after the last slash of either kind: "a\b/logo.png" gives "logo.png", and a name
// with no slash is kept whole because lastIndexOf returns -1.
QString bareFileName(const QString &name)
{
    const qsizetype slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString bare = name.mid(slash + 1);
    return bare == u"." || bare == u".." ? QString() : bare;
}

WorkingFolders WorkingFolders::setup(const QString &root)
{
    WorkingFolders f;
    // Cleaning the path first drops any trailing slash or ".", so withSlash adds exactly one.
    f.appDir = withSlash(QDir::cleanPath(root.isEmpty() ? defaultRoot() : root));
    const QStringList &names = folderNames();
    QString *targets[] = {&f.dataBaseDir, &f.imagesDir, &f.exportDir, &f.downloadDir,
                          &f.tempDir,     &f.userInfoDir, &f.fileDataDir};
    // The database, the temporary pictures and the remembered user are the owner's alone.
    const QStringList ownerOnly{QStringLiteral("DataBase"), QStringLiteral("Temp"), QStringLiteral("UserInfo")};
    QDir base(f.appDir);
    if (!base.exists())
        base.mkpath(QStringLiteral("."));
    for (int i = 0; i < names.size(); ++i) {
        *targets[i] = f.appDir + names[i] + u'/';
        // An existing folder is left alone, and its permissions are not changed.
        if (QFileInfo::exists(*targets[i]))
            continue;
        if (ownerOnly.contains(names[i]))
            base.mkdir(names[i], QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else
            base.mkdir(names[i]);
    }
    return f;
}

} // namespace sarvek
