/*
 * Reads, writes and deletes one remembered user in an INI file inside a given folder, all under
 * one section. load and forget pass the stored photo entry through photoName, so a photo is only
 * looked up as a bare name in that folder. save writes the fields as they stand, then limits the
 * file to its owner.
 */
#include "remembereduser.h"

#include "dberror.h"
#include "workingfolders.h"

#include <QFile>
#include <QSettings>

namespace sarvek {

namespace {
const QString section = QStringLiteral("ksUserInfo");
const QString fileName = QStringLiteral("UserInfo.ini");
} // namespace

// userInfoDir is joined by plain concatenation, so it must already end with a separator.
QString RememberedUser::filePath(const QString &userInfoDir)
{
    return userInfoDir + fileName;
}

QString RememberedUser::photoName(const QString &stored)
{
    const QString name = bareFileName(stored.trimmed());
    // A stored ' UserInfo.INI ' is trimmed and matches case-insensitively, giving empty, so the
    // INI itself never counts as the photo.
    return name.compare(fileName, Qt::CaseInsensitive) == 0 ? QString() : name;
}

RememberedUser RememberedUser::load(const QString &userInfoDir)
{
    RememberedUser u;
    if (!QFile::exists(filePath(userInfoDir)))
        return u;
    QSettings ini(filePath(userInfoDir), QSettings::IniFormat);
    ini.beginGroup(section);
    u.userId = ini.value(QStringLiteral("UserID")).toString();
    u.userName = ini.value(QStringLiteral("UserName")).toString();
    u.userEmail = ini.value(QStringLiteral("UserEmail")).toString();
    u.photo = photoName(ini.value(QStringLiteral("UserPhoto")).toString());
    return u;
}

void RememberedUser::save(const QString &userInfoDir) const
{
    QSettings ini(filePath(userInfoDir), QSettings::IniFormat);
    ini.beginGroup(section);
    ini.setValue(QStringLiteral("UserID"), userId);
    ini.setValue(QStringLiteral("UserName"), userName);
    ini.setValue(QStringLiteral("UserEmail"), userEmail);
    ini.setValue(QStringLiteral("UserPhoto"), photo);
    ini.endGroup();
    ini.sync();
    // The status is checked after sync, since QSettings may defer writing; permissions are
    // narrowed only once the write has succeeded.
    if (ini.status() != QSettings::NoError)
        throw DbError(QStringLiteral("cannot write %1").arg(filePath(userInfoDir)));
    QFile::setPermissions(filePath(userInfoDir), QFile::ReadOwner | QFile::WriteOwner);
}

void RememberedUser::forget(const QString &userInfoDir) const
{
    QFile::remove(filePath(userInfoDir));
    if (const QString name = photoName(photo); !name.isEmpty())
        QFile::remove(userInfoDir + name);
}

} // namespace sarvek
