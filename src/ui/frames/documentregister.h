#pragma once

#include "dberror.h"
#include "changewatch.h"
#include "frame.h"
#include "registerquery.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QMenu;
class QScrollArea;

namespace sarvek::ui {

class Grid;
class JalaliDateEdit;
class KsButton;
class QueryGridModel;

// The invoice register ("frmInvoices") and the pre-invoice register ("frmPreInvoices"): the
// stored documents of one kind, newest first, read from the database as the list scrolls.
// The filter panel narrows the list to a period, two dates or a customer picked in the
// selection list; the tool bar starts, edits, views, deletes, prints and exports documents.
// A save or delete of the register's kind reloads the whole list.
class DocumentRegister : public Frame
{
    Q_OBJECT

public:
    enum Column {
        ColNumber, ColDate, ColCustomerName, ColEcoCode, ColMeliCode, ColContact, ColTotal, ColCustomerCode, ColumnCount
    };
    // The spreadsheet formats of the export: Excel 97-2003 (the usual) or Excel 2007 and later.
    enum class ExportFormat { Xls, Xlsx };
    // The items of the period list; the last two show a part of the filter panel.
    enum PeriodItem {
        AllItem, ThisYearItem, FirstSeasonItem, SecondSeasonItem, ThirdSeasonItem, ForthSeasonItem, DateItem, CustomerItem
    };

    DocumentRegister(const QString &modeCode, QWidget *parent = nullptr);

    bool isPreInvoice() const;
    const QString &modeCode() const { return mMode; }
    // The editor's frame name: "frmInvoice" or "frmPreInvoice".
    QString editorName() const;

    Grid *grid() const { return mGrid; }
    QComboBox *periodList() const { return mPeriod; }
    QScrollArea *filterPanel() const { return mFilterPanel; }
    JalaliDateEdit *fromDate() const { return mFromDate; }
    JalaliDateEdit *toDate() const { return mToDate; }
    QLineEdit *customerCodeField() const { return mCustomerCode; }
    QLineEdit *customerNameField() const { return mCustomerName; }
    QLineEdit *customerPhoneField() const { return mCustomerPhone; }
    KsButton *button(const QString &objectName) const;
    // The filter of the rows now listed.
    RegisterFilter currentFilter() const { return mQuery.filter(); }

    // Coming to the front, the list reloads when another program changed the database.
    void frameShown() override;
    // Reads the list again, keeping the current document, when another program changed the
    // database since it was read.
    void refreshIfChanged();

    // Lists the documents the filter selects: `first` is the start date of SelectedDate and
    // the customer code of CustomerSelected, `second` the end date of SelectedDate. A
    // customer code that is not a number is refused with a warning and the list stays.
    void loadRegister(RegisterFilter filter, const QString &first = {}, const QString &second = {});
    // Fills the customer part of the filter panel; an unknown code leaves it as it was.
    void loadPickedCustomer(const QString &code);

    // What the buttons do.
    void addDocument();
    void editDocument();
    void viewDocument();
    void deleteDocument();
    void printDocument();
    // Offers the two spreadsheet formats under the export button, .xls first and ready.
    void chooseExportFormat();
    void exportToExcel(ExportFormat format = ExportFormat::Xls);

    // The file the export writes: AppDir + "ksxlsReport.xls" (or ".xlsx").
    static QString exportPath(ExportFormat format = ExportFormat::Xls);
    QMenu *exportMenu() const { return mExportMenu; }

    // What printing does; tests replace it to see the call without a preview window.
    using Printer = void (*)(QWidget *parent, const QString &number, const QString &modeCode);
    static void setPrinter(Printer printer);
    // Opens the exported file with the desktop's program for it; false when none opened it.
    // Tests replace it.
    using FileOpener = bool (*)(const QString &path);
    static void setFileOpener(FileOpener opener);

protected:
    bool event(QEvent *e) override;

private:
    QWidget *makeToolBar();
    QScrollArea *makeFilterPanel();
    QWidget *makePeriodPart(QWidget *parent);
    QWidget *makeDatePart(QWidget *parent);
    QWidget *makeCustomerPart(QWidget *parent);
    void periodChosen(int index);
    void pickCustomer();
    void documentsChanged(const QString &modeCode);
    void setChangedFlag(bool changed);
    void openEditor(int editorMode);
    QList<XlsColumn> exportColumns() const;
    QMenu *makeExportMenu();
    template <typename Book>
    void writeExport(const QString &path);
    void showFailure(const DbError &error);

    QString mMode;
    RegisterQuery mQuery;
    ChangeWatch mChanges;
    Grid *mGrid = nullptr;
    QueryGridModel *mModel = nullptr;
    QScrollArea *mFilterPanel = nullptr;
    QComboBox *mPeriod = nullptr;
    QWidget *mDatePart = nullptr;
    QWidget *mCustomerPart = nullptr;
    JalaliDateEdit *mFromDate = nullptr;
    JalaliDateEdit *mToDate = nullptr;
    QLineEdit *mCustomerCode = nullptr;
    QLineEdit *mCustomerName = nullptr;
    QLineEdit *mCustomerPhone = nullptr;
    QMenu *mExportMenu = nullptr;
};

} // namespace sarvek::ui
