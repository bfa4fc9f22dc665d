#pragma once

#include "preparedreport.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;

namespace sarvek::report {

// Told after each page: pages done and pages in all. Returning false stops the work.
using ExportProgress = std::function<bool(int done, int total)>;

struct ExportResult
{
    bool ok = false;
    bool cancelled = false;
    QString error;     // the file's or the device's message when it failed
    QStringList files; // what was written
};

// Paints every page on a paged device (a printer, a PDF writer), one device page each.
// False when the device cannot be painted on or the progress asked to stop.
bool paintPages(const PreparedReport &report, QPagedPaintDevice &device, const ExportProgress &progress = {});

// Writes the report as one PDF titled with the report's name. An existing file is replaced
// only when the whole document was written.
ExportResult exportPdf(const PreparedReport &report, const QString &path, const ExportProgress &progress = {});

// Writes one JPEG picture per page: the given name for a single page, otherwise the name
// with "_1", "_2", ... before its suffix. A stopped or failed export leaves no pictures.
ExportResult exportJpeg(const PreparedReport &report, const QString &path, double dotsPerInch = 150,
                        int quality = 90, const ExportProgress &progress = {});

QString jpegPageFile(const QString &path, int page, int pageCount);

} // namespace sarvek::report
