/*
 * Qt Test cases for the Grid widget and its models. The first case fills a Customers table with
 * 100000 rows, loads it through a QueryGridModel that reads in batches, and drives the search
 * footer to rows not yet fetched. The second case fills the grid's own model directly to check
 * column formats, hidden columns, sums and pictures. The third case edits cells through the view's
 * line-edit editors and checks how the view moves between cells, appends rows and signals each
 * commit. Each case first creates a TestHome.
 */
#include "appstate.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "guitest.h"
#include "querygridmodel.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    // Only the first batch may be fetched when the grid first shows, while a search must still
    // reach rows far past it.
    void hundredThousandRowsOpenAtOnce()
    {
        TestHome home;
        home.openDatabase();
        Database &db = AppState::instance().database;
        // All 100000 inserts run inside one transaction; the statement is prepared once, and each
        // row binds its id and name before exec.
        db.transaction([&] {
            QSqlQuery q(db.handle());
            q.prepare(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (?, ?)"));
            for (int i = 1; i <= 100000; ++i) {
                q.addBindValue(i);
                q.addBindValue(QStringLiteral("مشتری %1").arg(i));
                q.exec();
            }
        });

        Grid grid;
        auto *model = new QueryGridModel(&grid);
        grid.setModel(model);
        // The first column's picture "%.0n" shows 1 as "1" and 50000 as "50,000", with group
        // separators and no decimals.
        grid.setColumns({{QStringLiteral("کد"), 80, QStringLiteral("%.0n")}, {QStringLiteral("نام"), 200}});
        // The lambda turns each result row into the grid's strings in column order: id first, then
        // name.
        model->load(db,
                    PagedQuery({QStringLiteral("CUST_ID, CUST_Name"), QStringLiteral("Customers"), {}, {},
                                {QStringLiteral("CUST_ID")}, {QStringLiteral("Customers")}, true}),
                    [](const QSqlQuery &q) { return QStringList{q.value(0).toString(), q.value(1).toString()}; });
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The message prints the fetched count if more than one batch was read.
        QVERIFY2(model->fetchedRows() <= model->batchSize(), qPrintable(QString::number(model->fetchedRows())));
        QCOMPARE(grid.model()->displayText(0, 0), QStringLiteral("1"));

        // The search footer finds matches beyond the rows read so far, and back again.
        grid.setSearchFooterVisible(true);
        grid.searchFooter()->text->setText(QStringLiteral("مشتری 5000"));
        // Matching is by containment in row order: the first row whose name contains the text is
        // 5000, and the next one after it is 50000, not 50001.
        QTest::mouseClick(grid.searchFooter()->nextButton, Qt::LeftButton);
        QCOMPARE(grid.currentCell(1), QStringLiteral("مشتری 5000"));
        QTest::mouseClick(grid.searchFooter()->nextButton, Qt::LeftButton);
        QCOMPARE(grid.currentCell(1), QStringLiteral("مشتری 50000"));
        // Reaching row 50000 fetched more rows, but not the whole table.
        QVERIFY(model->fetchedRows() < 100000);
        QCOMPARE(grid.model()->displayText(grid.currentRow(), 0), QStringLiteral("50,000"));
        QTest::mouseClick(grid.searchFooter()->previousButton, Qt::LeftButton);
        QCOMPARE(grid.currentCell(1), QStringLiteral("مشتری 5000"));
        // Row 50000 contains this text but lies after the current row 5000, so no earlier row
        // matches and the search does not wrap around.
        QVERIFY(!grid.findPrevious(QStringLiteral("مشتری 50000")));
        QVERIFY(!grid.findNext(QStringLiteral("یافت نمی شود")));
        // Closing the footer hides it; toggling shows it again.
        QTest::mouseClick(grid.searchFooter()->closeButton, Qt::LeftButton);
        QVERIFY(!grid.isSearchFooterVisible());
        grid.toggleSearchFooter();
        QVERIFY(grid.isSearchFooterVisible());
    }

    void formatsWidthsAndPictures()
    {
        TestHome home;
        Grid grid;
        // A width of 0 hides the column (checked below), yet its value stays readable through
        // cell(); "%.3n" gives three decimals with separators, so 1234.5 shows as "1,234.500".
        grid.setColumns({{QStringLiteral("کد"), 60},
                         {QStringLiteral("قیمت"), 100, QStringLiteral("%.3n")},
                         {QStringLiteral("مبلغ"), 100, QStringLiteral("%.0n")},
                         {QStringLiteral("پنهان"), 0}});
        grid.model()->setRows({{QStringLiteral("1"), QStringLiteral("1234.5"), QStringLiteral("2500000"),
                                QStringLiteral("hidden")},
                               {QStringLiteral("2"), QStringLiteral("abc"), QString(), QString()}});
        QCOMPARE(grid.model()->displayText(0, 1), QStringLiteral("1,234.500"));
        QCOMPARE(grid.model()->displayText(0, 2), QStringLiteral("2,500,000"));
        // cell() returns the stored text, while displayText() applies the column's picture.
        QCOMPARE(grid.model()->cell(0, 2), QStringLiteral("2500000"));
        // Text that is not a number is shown unchanged, even under a numeric picture.
        QCOMPARE(grid.model()->displayText(1, 1), QStringLiteral("abc"));
        QVERIFY(grid.view()->isColumnHidden(3));
        QCOMPARE(grid.cell(0, 3), QStringLiteral("hidden"));
        QCOMPARE(grid.view()->columnWidth(1), 100);
        // The sum adds 2500000 and the empty cell of row 1, which counts as nothing.
        QCOMPARE(grid.model()->columnSum(2), 2500000.0);

        QPixmap photo(40, 40);
        photo.fill(Qt::blue);
        grid.model()->setPicture(1, 0, photo);
        QCOMPARE(grid.model()->picture(1, 0).size(), QSize(40, 40));
        // Removing row 0 shifts the picture from row 1 to row 0.
        grid.model()->removeRows(0, 1);
        QCOMPARE(grid.model()->picture(0, 0).size(), QSize(40, 40)); // the picture moves with its row
    }

    void editableCellsAdvanceAndAppend()
    {
        TestHome home;
        QList<QPair<int, int>> validated;
        QList<int> appended;
        Grid grid;
        // Column 0 has no editor; the others take integers, text of at most 5 characters, and
        // decimals.
        grid.setColumns({{QStringLiteral("ردیف"), 40},
                         {QStringLiteral("کد"), 80, {}, GridColumn::Editor::Integer},
                         {QStringLiteral("شرح"), 120, {}, GridColumn::Editor::Text, 5},
                         {QStringLiteral("مقدار"), 80, {}, GridColumn::Editor::Decimal}});
        grid.view()->setEditableCells(true);
        // The single row gets only its first cell.
        grid.model()->appendRow({QStringLiteral("1")});
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        connect(grid.view(), &GridView::cellValidated, this, [&](int r, int c) { validated << qMakePair(r, c); });
        connect(grid.view(), &GridView::rowAppended, this, [&](int r) { appended << r; });

        grid.view()->goToCell(0, 1);
        // Deferred deletes are flushed first so that findChild returns the editor just opened and
        // not one closed earlier; selectAll makes the typed text replace what was there, and
        // Return commits and moves on.
        auto typeInEditor = [&](const QString &text) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto *editor = grid.view()->viewport()->findChild<QLineEdit *>();
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        };
        // The 'x' is dropped, so "12x3" is stored as "123", and the current cell moves on to
        // column 2.
        typeInEditor(QStringLiteral("12x3")); // the integer editor takes digits only
        QCOMPARE(grid.cell(0, 1), QStringLiteral("123"));
        QCOMPARE(grid.view()->currentIndex().column(), 2);
        typeInEditor(QStringLiteral("abcdefgh")); // limited to the column's length
        QCOMPARE(grid.cell(0, 2), QStringLiteral("abcde"));
        // Committing the last column of the last row appends row 1, and editing resumes there at
        // column 1, the first column with an editor.
        typeInEditor(QStringLiteral("2.5"));
        QCOMPARE(grid.cell(0, 3), QStringLiteral("2.5"));
        // Past the last cell of the last row a new row is appended and edited.
        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(appended, QList<int>{1});
        QCOMPARE(grid.view()->currentIndex(), grid.model()->index(1, 1));
        // One validation is signalled for each committed cell, in order, starting with (0, 1).
        QCOMPARE(validated.size(), 3);
        QCOMPARE(validated.first(), qMakePair(0, 1));

        // Text that is not a decimal is refused by setData, which returns false and leaves the
        // stored value unchanged.
        QVERIFY(!grid.model()->setData(grid.model()->index(0, 3), QStringLiteral("1,2,x"), Qt::EditRole));
        QCOMPARE(grid.cell(0, 3), QStringLiteral("2.5"));
    }
};

// Uses a GUI application object because the tests show widgets.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
