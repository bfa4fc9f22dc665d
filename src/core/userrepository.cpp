#include "userrepository.h"

#include "database.h"
#include "passwords.h"

#include <QSqlRecord>

namespace sarvek {

int UserRepository::count() const
{
    return mDb.scalar(QStringLiteral("SELECT count(*) FROM Users")).toInt();
}

void UserRepository::createFirstAdministrator(const QString &id, const QString &password)
{
    const QString hash = hashPassword(password);
    mDb.exec(QStringLiteral("INSERT INTO Users (USER_No, USER_ID, USER_Name, USER_Password, USER_Roll) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {1, id, QStringLiteral("مدیریت"), hash, QStringLiteral("0")});
}

std::optional<UserRecord> UserRepository::findForSignIn(const QString &id, const QString &password) const
{
    QSqlQuery q = mDb.exec(
        QStringLiteral("SELECT USER_No, USER_ID, USER_Email, USER_Name, USER_Family, USER_Roll, "
                       "USER_Photo_FileName, USER_Photo, USER_Password FROM Users "
                       "WHERE lower(trim(USER_ID)) = lower(trim(?)) ORDER BY rowid"),
        {id});
    while (q.next()) {
        if (!verifyPassword(password, q.value(8).toString()))
            continue;
        UserRecord u;
        u.number = q.value(0).toInt();
        u.id = q.value(1).toString();
        u.email = q.value(2).toString();
        u.name = q.value(3).toString();
        u.family = q.value(4).toString();
        u.role = q.value(5).toString();
        u.photoFileName = q.value(6).toString();
        u.photo = q.value(7).toByteArray();
        return u;
    }
    return std::nullopt;
}

} // namespace sarvek
