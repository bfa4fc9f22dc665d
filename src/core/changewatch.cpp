/*
 * Compares the connection's data version with the one last remembered; a version that cannot be
 * read leaves the remembered one untouched, so nothing is reported until it reads again.
 */
#include "changewatch.h"

#include "database.h"

namespace sarvek {

std::optional<qint64> ChangeWatch::version() const
{
    try {
        if (mDb.isOpen())
            return mDb.dataVersion();
    } catch (const DbError &) {
    }
    return std::nullopt;
}

void ChangeWatch::reset()
{
    mSeen = version();
}

bool ChangeWatch::changed()
{
    const std::optional<qint64> now = version();
    if (!now || now == mSeen)
        return false;
    mSeen = now;
    return true;
}

} // namespace sarvek
