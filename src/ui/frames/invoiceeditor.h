#pragma once

#include "frame.h"

#include <QByteArray>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

#include "invoicemath.h"

namespace sarvek {
struct Document;
struct SaveResult;
}

namespace sarvek::ui {

class Grid;
class JalaliDateEdit;
class KsButton;

// The editor of one sales invoice ("frmInvoice") or pre-invoice ("frmPreInvoice"): header,
// line grid with the line arithmetic, totals with the payable amount in words, save, print
// and, for a pre-invoice, conversion into the next invoice. It opens as the shared state's
// editor mode says: a new document, an existing one to edit, or one to view.
class InvoiceEditor : public Frame
{
    Q_OBJECT

public:
    // The grid's columns.
    enum Column {
        ColRow, ColArticleCode, ColArticleName, ColQuantity, ColScale, ColUnitPrice,
        ColAmount, ColDiscount, ColAfterDiscount, ColTax, ColTotal, ColumnCount
    };

    InvoiceEditor(const QString &modeCode, QWidget *parent = nullptr);

    bool isPreInvoice() const;
    const QString &modeCode() const { return mMode; }
    bool isSaved() const { return mSaved; }

    // The parts a person (or a test) works with.
    QLineEdit *numberField() const { return mNumber; }
    JalaliDateEdit *dateField() const { return mDate; }
    QLineEdit *customerCodeField() const { return mCustomerCode; }
    KsButton *customerSearchButton() const { return mSearchCustomer; }
    QComboBox *sellModeList() const { return mSellMode; }
    QDoubleSpinBox *taxField() const { return mTax; }
    QPlainTextEdit *commentField() const { return mComment; }
    QLineEdit *creditField() const { return mCredit; }
    Grid *lines() const { return mGrid; }
    QLineEdit *summaryField(int index) const; // 0 sum .. 4 payable, 5 words
    KsButton *saveButton() const { return mSave; }
    KsButton *printButton() const { return mPrint; }
    KsButton *convertButton() const { return mConvert; }
    QString customerField(const QString &objectName) const;

    void frameShown() override;

    // What the buttons do.
    bool saveInvoice();
    void printInvoice();
    void convertToInvoice();
    void searchCustomer();
    // After a restore: a stored document is shown as the restored data have it; a new one
    // keeps what was typed, with the restored data's next number when the offered one was
    // kept and the customer the restored data have under its code.
    void reloadAfterRestore();

    // Shows the customer of `code` in the customer boxes; an unknown code leaves them empty.
    void fillCustomer(const QString &code);
    void fillArticleRow(const QString &code);
    // Recomputes every line and the sums with the invoice arithmetic of the core and shows
    // them: computed cells, lines set aside (grey, with the reason), totals and words.
    void recalcAllRows();
    // The lines as the grid holds them.
    QVector<DocumentLine> gridLines() const;

    // What printing does; tests replace it to see the call without a preview window.
    using Printer = void (*)(QWidget *parent, const QString &number, const QString &modeCode);
    static void setPrinter(Printer printer);

private:
    QWidget *makeHeader();
    QWidget *makeSummary();
    QWidget *makeButtons();
    void prepareGrid();
    void prepareRow(int row);
    void openByMode();
    void loadInvoice(double number);
    void showDocument(const Document &doc);
    void lockForEdit();
    void lockForView();
    void cellValidated(int row, int column);
    void linesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    // Why `text` may not go into the cell, or empty.
    QString checkCell(int row, int column, const QString &text) const;
    void cellRefused(int row, int column, const QString &why);
    void clearCustomerBoxes();
    // True when the customer code names a stored customer; warns and focuses the box if not.
    bool checkCustomer(double *code);
    bool readHeader(Document &doc);
    // True when `number` is the one this editor's document was opened or saved under.
    bool ownsNumber(double number) const;
    void warnNumberInUse(double number);
    double taxPercent() const;
    // The user's answer when a save or conversion was refused because of another program's
    // document; true when `doc` was changed so that trying again does what the user chose.
    bool resolveRefusal(const SaveResult &result, Document &doc, bool converting);
    QString kindName() const;

    QString mMode;
    bool mSaved = false;
    bool mRecalculating = false;
    // The number this editor stored its new document under; saving again may replace it.
    QString mOwnNumber;
    // The number a new document was offered.
    QString mSuggestedNumber;
    // The stored state of the document this editor opened or last saved; empty while it
    // has stored nothing.
    QByteArray mRevision;
    QLineEdit *mNumber = nullptr;
    JalaliDateEdit *mDate = nullptr;
    QLineEdit *mCustomerCode = nullptr;
    KsButton *mSearchCustomer = nullptr;
    QComboBox *mSellMode = nullptr;
    QDoubleSpinBox *mTax = nullptr;
    QLineEdit *mCredit = nullptr;
    QPlainTextEdit *mComment = nullptr;
    Grid *mGrid = nullptr;
    QLineEdit *mSummary[6] = {};
    KsButton *mSave = nullptr;
    KsButton *mPrint = nullptr;
    KsButton *mConvert = nullptr;
};

} // namespace sarvek::ui
