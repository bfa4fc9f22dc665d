/*
 * Reads and changes the Users table through Database. readUser() turns a row selected with the
 * shared column list into a UserRecord. Sign-in and the identifier check compare identifiers in
 * their folded form in C++ by scanning every row. add(), update() and remove() find a row by its
 * rowid, and update() and remove() also require the identifier it had when it was loaded. A
 * changed or vanished row makes update() throw and remove() return false.
 */
#include "userrepository.h"

#include "database.h"
#include "passwords.h"
#include "textfold.h"

#include <QSqlQuery>
#include <QVariant>

namespace sarvek {

namespace {

// The columns readUser() expects, in its order; the password hash comes last when asked for.
const QString userColumns = QStringLiteral(
    "rowid, USER_No, USER_ID, USER_Email, USER_Name, USER_Family, USER_Roll, USER_Photo_FileName, USER_Photo");

// Reads the values by position in userColumns; a tenth selected column, the password, is ignored.
UserRecord readUser(const QSqlQuery &q)
{
    UserRecord u;
    u.key = q.value(0).toLongLong();
    u.number = q.value(1).toInt();
    u.id = q.value(2).toString();
    u.email = q.value(3).toString();
    u.name = q.value(4).toString();
    u.family = q.value(5).toString();
    u.role = q.value(6).toString();
    u.photoFileName = q.value(7).toString();
    u.photo = q.value(8).toByteArray();
    return u;
}

// A user without a picture has no value in either picture column.
QVariant photoValue(const UserRecord &u)
{
    return u.photo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(u.photo);
}

// The file name is written only together with a picture, so a name without a picture becomes NULL.
QVariant photoNameValue(const UserRecord &u)
{
    return u.photo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(u.photoFileName);
}

} // namespace

int UserRepository::count() const
{
    return mDb.scalar(QStringLiteral("SELECT count(*) FROM Users")).toInt();
}

// The password is hashed before the insert; the first name given here is stored verbatim.
void UserRepository::createFirstAdministrator(const QString &id, const QString &password)
{
    const QString hash = hashPassword(password);
    mDb.exec(QStringLiteral("INSERT INTO Users (USER_No, USER_ID, USER_Name, USER_Password, USER_Roll) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {1, id, QStringLiteral("مدیریت"), hash, QStringLiteral("0")});
}

// Rows are checked in rowid order, and a row whose folded identifier matches but whose password
// does not is skipped, so a later row with the same folded identifier can still match.
std::optional<UserRecord> UserRepository::findForSignIn(const QString &id, const QString &password) const
{
    // Names are compared folded (yeh and kaf forms, digits, case, invisible marks), which
    // the engine cannot do; the table holds a handful of rows.
    const QString key = foldForSearch(id);
    QSqlQuery q = mDb.exec(QStringLiteral("SELECT %1, USER_Password FROM Users ORDER BY rowid").arg(userColumns));
    while (q.next()) {
        if (foldForSearch(q.value(2).toString()) != key)
            continue;
        // Column 9 is USER_Password, appended after userColumns in the query above.
        const QString stored = q.value(9).toString();
        if (verifyPassword(password, stored))
            return readUser(q);
        // A password kept as typed (a file of the older format) is taken once, exactly as
        // stored, and its hash takes its place at once.
        if (!isPasswordHash(stored) && !stored.isEmpty() && stored == password) {
            const UserRecord user = readUser(q);
            // The extra condition on the old stored text makes the update touch the row only while
            // it still holds that plain password.
            mDb.exec(QStringLiteral("UPDATE Users SET USER_Password = ? WHERE rowid = ? AND USER_Password = ?"),
                     {hashPassword(password), user.key, stored});
            return user;
        }
    }
    return std::nullopt;
}

QVector<UserRecord> UserRepository::list() const
{
    // NOCASE folds only ASCII letter case, so Persian identifiers sort by code point, and rowid
    // orders identifiers that compare equal.
    QSqlQuery q = mDb.exec(
        QStringLiteral("SELECT %1 FROM Users ORDER BY USER_ID COLLATE NOCASE, rowid").arg(userColumns));
    QVector<UserRecord> users;
    while (q.next())
        users << readUser(q);
    return users;
}

// Uses the same folded comparison as findForSignIn(), so true here means the new identifier would
// collide at sign-in.
bool UserRepository::idTaken(const QString &id) const
{
    const QString key = foldForSearch(id);
    QSqlQuery q = mDb.exec(QStringLiteral("SELECT USER_ID FROM Users"));
    while (q.next())
        if (foldForSearch(q.value(0).toString()) == key)
            return true;
    return false;
}

qint64 UserRepository::add(const UserRecord &user, const QString &password)
{
    const QString hash = hashPassword(password);
    qint64 key = 0;
    mDb.transaction([&] {
        // The number is read and used inside the same transaction. An empty table gives 1, and
        // numbers 1 and 4 give 5; gaps are not reused.
        const int number = mDb.scalar(QStringLiteral("SELECT coalesce(max(USER_No), 0) + 1 FROM Users")).toInt();
        const QSqlQuery q = mDb.exec(
            QStringLiteral("INSERT INTO Users (USER_No, USER_ID, USER_Email, USER_Name, USER_Family, USER_Password, "
                           "USER_Roll, USER_Photo_FileName, USER_Photo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, user.id, user.email, user.name, user.family, hash, user.role, photoNameValue(user),
             photoValue(user)});
        // The inserted row's rowid, which is the key the other methods match on.
        key = q.lastInsertId().toLongLong();
    });
    return key;
}

void UserRepository::update(qint64 key, const QString &storedId, const UserRecord &user, const QString &newPassword)
{
    // An empty new password leaves hash null, so no password column is added and the stored hash
    // stays.
    const QString hash = newPassword.isEmpty() ? QString() : hashPassword(newPassword);
    mDb.transaction([&] {
        QVariantList values{user.id, user.email, user.name, user.family, user.role, photoNameValue(user),
                            photoValue(user)};
        QString passwordColumn;
        if (!hash.isEmpty()) {
            passwordColumn = QStringLiteral(", USER_Password = ?");
            values << hash;
        }
        // Bound last, in the order of the WHERE clause's two placeholders.
        values << key << storedId;
        const QSqlQuery q = mDb.exec(
            QStringLiteral("UPDATE Users SET USER_ID = ?, USER_Email = ?, USER_Name = ?, USER_Family = ?, "
                           "USER_Roll = ?, USER_Photo_FileName = ?, USER_Photo = ?%1 "
                           "WHERE rowid = ? AND USER_ID = ?")
                .arg(passwordColumn),
            values);
        // Zero rows means the row was deleted or its identifier changed since it was loaded;
        // throwing inside the lambda hands the error to the transaction.
        if (q.numRowsAffected() != 1)
            throw DbError(QStringLiteral("the user %1 is no longer stored").arg(storedId));
    });
}

bool UserRepository::remove(qint64 key, const QString &storedId)
{
    // Deletes nothing when the identifier no longer matches the one loaded, even if the rowid
    // exists.
    const QSqlQuery q = mDb.exec(QStringLiteral("DELETE FROM Users WHERE rowid = ? AND USER_ID = ?"), {key, storedId});
    return q.numRowsAffected() > 0;
}

} // namespace sarvek
