#pragma once

#include <QString>

namespace sarvek {

// The program's name on the command line and in the user's data folder.
inline const QString ProgramName = QStringLiteral("SarvekTaxInvoice");
// The name of the program's desktop entry, metadata and icon, without extension.
inline const QString DesktopEntryName = QStringLiteral("ir.sarveksoft.SarvekTaxInvoice");

// The program's version as the build gives it, e.g. "1.0.0".
QString programVersion();

// The folder of the files that ship with the program (interface fonts, the default invoice
// template), with a trailing '/': beside the executable's folder as ../share/<name> (so in
// an installation and in the build tree alike), else the first <name> folder of the
// system's data folders; empty when there is none.
QString sharedDataDir();

} // namespace sarvek
