#pragma once

#include <QtGlobal>

#include <optional>

namespace sarvek {

class Database;

// Tells whether another program changed the database since the last look: a cheap question
// for a list to ask each time it comes to the front, so that it shows what is stored.
class ChangeWatch
{
public:
    explicit ChangeWatch(const Database &db)
        : mDb(db)
    {}

    // Remembers the database as it is now.
    void reset();
    // True once after another connection committed a change; a database that cannot be
    // asked (closed, being restored) counts as unchanged.
    bool changed();

private:
    std::optional<qint64> version() const;

    const Database &mDb;
    std::optional<qint64> mSeen;
};

} // namespace sarvek
