#pragma once

#include <QString>

namespace sarvek {

// The last user who signed in, kept in UserInfo/UserInfo.ini (section "ksUserInfo") so the
// next start only asks for the password. `photo` is a file name inside the same folder: a name
// read from the file is reduced to a bare name there, so a changed file reaches nothing else.
// The file is readable by its owner only.
struct RememberedUser
{
    QString userId;
    QString userName;
    QString userEmail;
    QString photo;

    static QString filePath(const QString &userInfoDir);
    // The photo file named by a stored text: a bare name in the folder, never the INI itself;
    // empty when nothing is left.
    static QString photoName(const QString &stored);
    // Missing file or keys give empty texts.
    static RememberedUser load(const QString &userInfoDir);
    // Throws DbError when the file cannot be written.
    void save(const QString &userInfoDir) const;
    // Deletes the file and the photo beside it.
    void forget(const QString &userInfoDir) const;
};

} // namespace sarvek
