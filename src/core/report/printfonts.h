#pragma once

#include <QString>

namespace sarvek::report {

// The family that prints in place of a family a template names: "B Titr" prints in Titr,
// "B Mitra" in Nazli, "B Traffic" in Homa (the Farsiweb fonts, loaded from their files when
// the system does not list them), anything else, "Melisa" included, in Vazirmatn, the
// interface font that the program registers. Needs a running QGuiApplication.
QString printFontFamily(const QString &templateFamily);

} // namespace sarvek::report
