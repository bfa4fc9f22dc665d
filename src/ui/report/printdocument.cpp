/*
 * Turns a document number into an on-screen preview. printDocument prepares the report through
 * report::InvoicePrint against the shared database and working folders. A prepared report opens in
 * ReportPreview with an export file name built from the number. A thrown DbError or a recorded
 * print failure becomes a message instead, and the function returns without a preview. Faults in
 * the user's input are shown as warnings; template, kind and engine faults go through
 * MessageBox::showFailure, which also logs them.
 */
#include "printdocument.h"

#include "appstate.h"
#include "dberror.h"
#include "invoiceprint.h"
#include "messagebox.h"
#include "reportpreview.h"
#include "uitexts.h"

namespace sarvek::ui {

namespace {

// Message texts with %1 and %2 placeholders, filled by arg() in showFailure and templateFault.
const QString badNumberText = QStringLiteral("شماره سند «%1» عدد نیست و چاپ نمی شود.");
const QString badKindText = QStringLiteral("نوع سند برای چاپ معتبر نیست.");
const QString missingText = QStringLiteral("سندی با شماره %1 برای چاپ پیدا نشد.");
const QString templateText = QStringLiteral("قالب چاپ خوانده نشد: %1");
const QString placeText = QStringLiteral("سطر %1، ستون %2");
const QString objectText = QStringLiteral("قالب چاپ %1 شیء «%2» را ندارد.");
const QString invoiceFileName = QStringLiteral("فاکتور فروش %1");
const QString preInvoiceFileName = QStringLiteral("پیش فاکتور فروش %1");

QString templateFault(const report::TemplateError &e)
{
    // Row and column are added only when the error carries a line greater than zero; the engine's
    // reason always ends the text.
    QString text = templateText.arg(texts::isolated(e.file));
    if (e.line > 0)
        text += u'\n' + placeText.arg(e.line).arg(e.column);
    return text + u'\n' + texts::engineReason(e.message);
}

// Picks the message for the failure recorded by InvoicePrint; the None kind shows nothing.
void showFailure(MessageBox &box, const report::PrintFailure &f, const QString &number, QWidget *parent)
{
    using F = report::PrintFailure;
    switch (f.kind) {
    // A bad number and a missing document come from what the user typed, so they are warnings and
    // are not logged. The template and kind faults are logged.
    case F::BadNumber: box.warn(badNumberText.arg(texts::isolated(number.trimmed())), parent); break;
    case F::DocumentMissing: box.warn(missingText.arg(number.trimmed()), parent); break;
    case F::BadKind: box.showFailure(badKindText, parent); break;
    case F::TemplateUnreadable: box.showFailure(templateFault(f.place), parent); break;
    case F::ObjectMissing: box.showFailure(objectText.arg(texts::isolated(f.place.file), texts::isolated(f.objectName)), parent); break;
    case F::None: break;
    }
}

} // namespace

void printDocument(QWidget *parent, const QString &number, const QString &modeCode)
{
    MessageBox box;
    AppState &state = AppState::instance();
    const WorkingFolders folders = WorkingFolders::setup(state.folders.appDir);
    report::InvoicePrint print(state.database, folders.appDir);
    std::optional<report::PreparedReport> prepared;
    try {
        prepared = print.prepare(number, modeCode);
    } catch (const DbError &e) {
        // Other DbError kinds, such as a busy database, get reportFailure's explanation of what to
        // do. A plain Failed error shows the generic text and the engine's reason.
        if (e.kind() != DbError::Failed)
            box.reportFailure(e, parent);
        else
            box.showFailure(texts::operationFailed + u'\n' + texts::engineReason(e.message()), parent);
        return;
    }
    // No exception and no report means print.failure() holds the reason.
    if (!prepared) {
        showFailure(box, print.failure(), number, parent);
        return;
    }
    ReportPreview preview(std::move(*prepared), parent);
    // Any mode code other than PreInvoiceModeCode is named as an invoice. The number is trimmed,
    // so " 12 " gives a name ending in 12.
    const QString &fileName = modeCode == PreInvoiceModeCode ? preInvoiceFileName : invoiceFileName;
    preview.setSuggestedFile(folders.exportDir + fileName.arg(number.trimmed()));
    // Runs modally; the preview and the report it owns end when the user closes it.
    preview.exec();
}

} // namespace sarvek::ui
