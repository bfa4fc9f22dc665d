/*
 * Sends prepared reports to paged devices and files. paintPages drives a ReportRenderer page by
 * page and lets a progress callback stop it; exportPdf runs it on a PDF writer over a QSaveFile,
 * so the target is replaced only when every page painted; exportJpeg renders each page to its own
 * picture file and removes every file it wrote when any page fails or the caller stops.
 */
#include "reportexport.h"

#include "appstate.h"
#include "reportrenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace sarvek::report {

bool paintPages(const PreparedReport &report, QPagedPaintDevice &device, const ExportProgress &progress)
{
    const ReportRenderer renderer(report);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF paper = ReportRenderer::paperRect(device);
    for (int page = 0; page < report.pageCount(); ++page) {
        // The device already holds its first page once painting begins, so a new page is asked for
        // only from the second page on.
        if (page > 0 && !device.newPage())
            return false;
        renderer.paintPage(painter, page, paper);
        // A stop request returns false before the remaining pages are painted.
        if (progress && !progress(page + 1, report.pageCount()))
            return false;
    }
    return painter.end();
}

ExportResult exportPdf(const PreparedReport &report, const QString &path, const ExportProgress &progress)
{
    ExportResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(report.title());
        writer.setCreator(applicationTitle());
        writer.setPageLayout(ReportRenderer(report).pageLayout());
        writer.setResolution(600);
        bool stopped = false;
        // The wrapper records whether the caller stopped, so a false from paintPages can be told
        // apart from a painting failure.
        const bool painted = paintPages(report, writer, [&](int done, int total) {
            stopped = progress && !progress(done, total);
            return !stopped;
        });
        if (!painted) {
            file.cancelWriting();
            result.cancelled = stopped;
            result.error = stopped ? QString() : QStringLiteral("the PDF could not be painted");
            return result;
        }
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    result.files << path;
    return result;
}

QString jpegPageFile(const QString &path, int page, int pageCount)
{
    // Example: "out/inv.jpg" with three pages gives "out/inv_1.jpg" to "out/inv_3.jpg"; a name
    // without a suffix gets ".jpg" on its numbered files.
    if (pageCount <= 1)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    return info.dir().filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(page + 1).arg(suffix));
}

ExportResult exportJpeg(const PreparedReport &report, const QString &path, double dotsPerInch, int quality,
                        const ExportProgress &progress)
{
    ExportResult result;
    const ReportRenderer renderer(report);
    const int pages = report.pageCount();
    for (int page = 0; page < pages && result.error.isEmpty() && !result.cancelled; ++page) {
        const QString name = jpegPageFile(path, page, pages);
        QSaveFile file(name);
        QImageWriter writer(&file, "jpeg");
        writer.setQuality(quality);
        if (!file.open(QIODevice::WriteOnly) || !writer.write(renderer.pageImage(page, dotsPerInch))) {
            // The file's error comes first; when the file opened without one, the failure is the
            // JPEG writer's.
            result.error = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        } else if (!file.commit()) {
            result.error = file.errorString();
        } else {
            result.files << name;
            // A stop takes effect after this page's file is committed; that file is then removed
            // with the others.
            result.cancelled = progress && !progress(page + 1, pages);
        }
    }
    if (!result.error.isEmpty() || result.cancelled) {
        for (const QString &written : std::as_const(result.files))
            QFile::remove(written);
        result.files.clear();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace sarvek::report
