/*
 * Keeps an optional pinned date in a function-local static; while one is set, currentDate()
 * returns it instead of the machine's date.
 */
#include "clock.h"

namespace sarvek {

namespace {
std::optional<QDate> &pinned()
{
    static std::optional<QDate> date;
    return date;
}
} // namespace

QDate currentDate()
{
    return pinned().value_or(QDate::currentDate());
}

void pinCurrentDate(std::optional<QDate> date)
{
    pinned() = date;
}

} // namespace sarvek
