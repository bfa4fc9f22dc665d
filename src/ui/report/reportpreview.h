#pragma once

#include "preparedreport.h"
#include "reportexport.h"

#include <QPrintPreviewDialog>
#include <QString>

class QAction;
class QPrintPreviewWidget;
class QPrinter;

namespace sarvek::ui {

class MessageBox;

// The right-to-left preview of a prepared report, with the printer's own print and page
// setup, and exports of its pages to one PDF or to JPEG pictures (one per page). A longer
// export shows its progress and can be stopped; failures go to the message box.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(report::PreparedReport report, QWidget *parent = nullptr);

    const report::PreparedReport &report() const { return mReport; }
    QPrintPreviewWidget *previewWidget() const;
    QAction *pdfAction() const { return mPdfAction; }
    QAction *jpegAction() const { return mJpegAction; }

    // The file the export dialogs propose, without its suffix.
    void setSuggestedFile(const QString &pathWithoutSuffix) { mSuggestedFile = pathWithoutSuffix; }

    // True when the files were written.
    bool exportPdf(const QString &path);
    bool exportJpeg(const QString &path);

private:
    void paintReport(QPrinter *printer);
    void choosePdfFile();
    void chooseJpegFile();
    void addExportActions();
    bool finishExport(const report::ExportResult &result);

    report::PreparedReport mReport;
    MessageBox *mMsgBox = nullptr;
    QAction *mPdfAction = nullptr;
    QAction *mJpegAction = nullptr;
    QString mSuggestedFile;
};

} // namespace sarvek::ui
