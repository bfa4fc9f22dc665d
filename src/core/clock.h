#pragma once

#include <QDate>

#include <optional>

namespace sarvek {

// Today's date of the machine's clock, or the date a test pinned.
QDate currentDate();
void pinCurrentDate(std::optional<QDate> date);

} // namespace sarvek
