#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace sarvek::test {

// Runs one of the tests' reader scripts (tests/*.py) with Debian's python3, which carries the
// independent readers (xlrd, openpyxl) even where another python3 comes first, and returns
// the JSON object it prints; empty, with a warning, when the script fails.
QJsonObject readWithPython(const QString &script, const QStringList &arguments);

} // namespace sarvek::test
