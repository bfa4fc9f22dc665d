#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sarvek {

class Database;

// One row of the Users table as the program reads it (the password hash stays inside).
struct UserRecord
{
    int number = 0;
    QString id;
    QString email;
    QString name;
    QString family;
    QString role; // one digit "0", "1" or "2"
    QString photoFileName;
    QByteArray photo;
};

// The Users table: sign-in checks and the first administrator.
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

    // The user whose identifier equals `id` regardless of letter case and of blanks around
    // it (the first administrator keeps the name as typed), and whose password is
    // exactly `password`; nothing when there is none.
    std::optional<UserRecord> findForSignIn(const QString &id, const QString &password) const;

private:
    Database &mDb;
};

} // namespace sarvek
