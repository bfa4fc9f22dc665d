/*
 * Finds the invoice template form and makes sure a copy exists in the program folder. The copy in
 * the shared data folder is preferred over the built-in resource. When the program-folder file is
 * missing, it is written from that form before the form is parsed.
 */
#include "defaulttemplate.h"

#include "programfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Resources of a static library are registered by name, outside any namespace.
static void initTemplateResource()
{
    Q_INIT_RESOURCE(invoicetemplate);
}

namespace sarvek::report {

QByteArray defaultTemplateXml()
{
    if (const QString folder = sharedDataDir(); !folder.isEmpty()) {
        QFile shared(folder + InvoiceTemplateFileName);
        if (shared.open(QIODevice::ReadOnly))
            return shared.readAll();
    }
    // The resource must be registered before its ':/report/' path can be opened.
    initTemplateResource();
    QFile builtIn(QStringLiteral(":/report/") + InvoiceTemplateFileName);
    return builtIn.open(QIODevice::ReadOnly) ? builtIn.readAll() : QByteArray();
}

std::optional<ReportTemplate> loadInvoiceTemplate(const QString &appDir, TemplateError *error)
{
    const QString path = QDir(appDir).filePath(InvoiceTemplateFileName);
    TemplateReader reader;
    if (!QFileInfo::exists(path)) {
        const QByteArray form = defaultTemplateXml();
        QSaveFile file(path);
        // A failed open or commit is ignored: the form is still read from memory, so printing
        // works from a read-only folder.
        if (file.open(QIODevice::WriteOnly)) {
            file.write(form);
            file.commit();
        }
        std::optional<ReportTemplate> shipped = reader.read(form, path);
        if (!shipped && error)
            *error = reader.error();
        return shipped;
    }
    std::optional<ReportTemplate> layout = reader.readFile(path);
    if (!layout && error)
        *error = reader.error();
    return layout;
}

} // namespace sarvek::report
