#pragma once

#include "reporttemplate.h"
#include "templatereader.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sarvek::report {

// The name of the invoice template in the program folder.
inline const QString InvoiceTemplateFileName = QStringLiteral("ksReport.fr3");

// The invoice form that ships with the program, in the template format: the copy in the
// shared data folder (which an administrator may change for every user), else the one built
// into the program.
QByteArray defaultTemplateXml();

// Reads the invoice template from `appDir`. When the file is missing, the shipped form is
// written there first and used (also when the folder cannot be written). A file that
// exists but cannot be read gives nothing, with the place of the fault in `error`.
std::optional<ReportTemplate> loadInvoiceTemplate(const QString &appDir, TemplateError *error);

} // namespace sarvek::report
