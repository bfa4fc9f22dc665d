#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace sarvek {

class Database;

// One row of the Users table as the program reads it (the password hash stays inside).
struct UserRecord
{
    qint64 key = 0; // the row's identity in the table; names and numbers need not be unique
    int number = 0;
    QString id;
    QString email;
    QString name;
    QString family;
    QString role; // one digit "0", "1" or "2"
    QString photoFileName;
    QByteArray photo; // empty when the user has no picture
};

// The Users table: sign-in checks, the first administrator, and the users list with its
// changes. Every failure is a DbError; a failed change leaves the table as it was.
class UserRepository
{
public:
    explicit UserRepository(Database &db)
        : mDb(db)
    {}

    int count() const;

    // The first administrator, made from the first name and password typed: number 1,
    // role "0", first name "مدیریت". The name is stored as typed.
    void createFirstAdministrator(const QString &id, const QString &password);

    // The user whose identifier equals `id` as a reader sees it (foldForSearch: letter case,
    // yeh and kaf forms, digits, blanks and invisible marks aside; the first administrator keeps the name as typed), and whose password is
    // exactly `password`; nothing when there is none. A password stored in plain text (files
    // of the older format) matches only exactly and is replaced by its hash right away.
    std::optional<UserRecord> findForSignIn(const QString &id, const QString &password) const;

    // Every user, ordered by identifier regardless of letter case.
    QVector<UserRecord> list() const;

    // True when a user would sign in with `id`: the same identifier as a reader sees it
    // (foldForSearch: letter case, yeh and kaf forms, digits, blanks and invisible marks aside).
    bool idTaken(const QString &id) const;

    // Stores a new user with the next free number and the password's hash; returns its key.
    qint64 add(const UserRecord &user, const QString &password);

    // Replaces the user stored under `key` and `storedId` (its identifier when it was
    // loaded) with `user`, keeping its number. An empty `newPassword` keeps the stored hash.
    // Throws when that user is no longer stored.
    void update(qint64 key, const QString &storedId, const UserRecord &user, const QString &newPassword);

    // Deletes the user stored under `key` and `storedId`; false when there was none.
    bool remove(qint64 key, const QString &storedId);

private:
    Database &mDb;
};

} // namespace sarvek
