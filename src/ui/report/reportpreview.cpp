/*
 * Shows a prepared report in a right-to-left print preview. The constructor takes the printer's
 * page layout from ReportRenderer, connects paintRequested to paint the pages, and adds PDF and
 * JPEG actions to the dialog's tool bar. Each export action asks for a path and runs the report
 * exporter with a callback from ExportProgressWindow. finishExport then turns the result into a
 * message. The progress window lives only for one export, and its callback captures it by pointer.
 */
#include "reportpreview.h"

#include "filedialogs.h"
#include "messagebox.h"
#include "reportrenderer.h"
#include "screenfit.h"
#include "theme.h"
#include "uitexts.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>

#include <memory>

namespace sarvek::ui {

namespace {

const QString pdfActionText = QStringLiteral("خروجی PDF");
const QString jpegActionText = QStringLiteral("خروجی JPEG");
const QString pdfDialogTitle = QStringLiteral("ذخیره فایل PDF");
const QString jpegDialogTitle = QStringLiteral("ذخیره تصاویر JPEG");
const QString pdfFilter = QStringLiteral("PDF (*.pdf)");
const QString jpegFilter = QStringLiteral("JPEG (*.jpg *.jpeg)");
const QString pdfProgressText = QStringLiteral("در حال ساخت فایل PDF ...");
const QString jpegProgressText = QStringLiteral("در حال ساخت تصاویر JPEG ...");
const QString cancelText = QStringLiteral("انصراف");
const QString exportFailedText = QStringLiteral("فایل خروجی ساخته نشد.");

// Reports with at least this many pages show their export progress.
constexpr int progressPageCount = 5;

// A progress window for an export of many pages; for few pages it stays hidden.
class ExportProgressWindow
{
public:
    // Example: a 3-page report creates no dialog, and its callback always returns true. A report
    // of 5 pages or more gets a window-modal dialog whose range is 0 to the page count.
    ExportProgressWindow(QWidget *parent, const QString &text, int pages)
    {
        if (pages < progressPageCount)
            return;
        mDialog = std::make_unique<QProgressDialog>(text, cancelText, 0, pages, parent);
        // The parent must be non-null here, since its title is reused for the dialog.
        mDialog->setWindowTitle(parent->windowTitle());
        mDialog->setLayoutDirection(Qt::RightToLeft);
        mDialog->setWindowModality(Qt::WindowModal);
        // Zero makes the dialog appear at once instead of after Qt's usual delay.
        mDialog->setMinimumDuration(0);
        mDialog->setValue(0);
    }

    report::ExportProgress callback()
    {
        // Returning false asks the exporter to stop. Only the finished count is used, because the
        // dialog's range already holds the total.
        return [this](int done, int) {
            if (!mDialog)
                return true;
            mDialog->setValue(done);
            return !mDialog->wasCanceled();
        };
    }

private:
    std::unique_ptr<QProgressDialog> mDialog;
};

} // namespace

ReportPreview::ReportPreview(report::PreparedReport prepared, QWidget *parent)
    : QPrintPreviewDialog(parent)
    , mReport(std::move(prepared))
    , mMsgBox(new MessageBox(this))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(mReport.title());
    interfaceFont(13); // registers the interface font, which also prints the template's other families
    QPrinter *device = printer();
    // The layout is set before the first paint, so the preview's pages have the report's own size
    // and margins.
    device->setPageLayout(report::ReportRenderer(mReport).pageLayout());
    // Painting coordinates start at the paper's corner, not inside the printer's margins.
    device->setFullPage(true);
    device->setDocName(mReport.title());
    addExportActions();
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintReport);
    // Asks for 1180 x 820, shrinks it to the screen's free room, and centres it.
    fitToScreen(this, {1180, 820});
}

QPrintPreviewWidget *ReportPreview::previewWidget() const
{
    // Found by type among the dialog's own children; null if the dialog has none.
    return findChild<QPrintPreviewWidget *>();
}

void ReportPreview::addExportActions()
{
    mPdfAction = new QAction(icon(Icon::Pdf, colors::red, 20), pdfActionText, this);
    mPdfAction->setObjectName(QStringLiteral("actExportPdf"));
    mJpegAction = new QAction(icon(Icon::Picture, colors::addPicture, 20), jpegActionText, this);
    mJpegAction->setObjectName(QStringLiteral("actExportJpeg"));
    connect(mPdfAction, &QAction::triggered, this, &ReportPreview::choosePdfFile);
    connect(mJpegAction, &QAction::triggered, this, &ReportPreview::chooseJpegFile);
    // The dialog's own tool bar is found by type. Without one, the actions exist but are not
    // shown.
    if (QToolBar *bar = findChild<QToolBar *>()) {
        bar->addSeparator();
        bar->addAction(mPdfAction);
        bar->addAction(mJpegAction);
    }
}

void ReportPreview::paintReport(QPrinter *device)
{
    report::paintPages(mReport, *device);
}

void ReportPreview::choosePdfFile()
{
    const QString path = chooseFileToSave(this, pdfDialogTitle, mSuggestedFile + QStringLiteral(".pdf"), pdfFilter);
    // Nothing is exported when no path comes back from the dialog.
    if (!path.isEmpty())
        exportPdf(path);
}

void ReportPreview::chooseJpegFile()
{
    const QString path = chooseFileToSave(this, jpegDialogTitle, mSuggestedFile + QStringLiteral(".jpg"), jpegFilter);
    if (!path.isEmpty())
        exportJpeg(path);
}

bool ReportPreview::exportPdf(const QString &path)
{
    // The progress window must outlive the export call, because the callback it hands out points
    // back to it.
    ExportProgressWindow progress(this, pdfProgressText, mReport.pageCount());
    return finishExport(report::exportPdf(mReport, path, progress.callback()));
}

bool ReportPreview::exportJpeg(const QString &path)
{
    ExportProgressWindow progress(this, jpegProgressText, mReport.pageCount());
    return finishExport(report::exportJpeg(mReport, path, 150, 90, progress.callback()));
}

bool ReportPreview::finishExport(const report::ExportResult &result)
{
    // A cancelled export returns false without a message; only a real failure is shown and logged.
    if (!result.ok && !result.cancelled)
        mMsgBox->showFailure(exportFailedText + u'\n' + texts::engineReason(result.error), this);
    return result.ok;
}

} // namespace sarvek::ui
