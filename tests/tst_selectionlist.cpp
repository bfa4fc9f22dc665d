/*
 * Tests the selection list used to pick a customer or an article. A frame calls requestPick with a
 * purpose, an optional seed code and a callback, and the list that opens shows that purpose's rows
 * with the seeded code current. Asker is a minimal frame that records what its callback receives;
 * Scene seeds 60 customers and 60 articles and shows two askers, the second in front; pickWith
 * picks by button, Enter or double click. The tests check that a pick reaches only the latest
 * requester still alive, that closing the list picks nothing, and how pickedCustomerCode,
 * pickedArticleCode and the picked-for flags end up.
 */
#include "appstate.h"
#include "articlerepository.h"
#include "customerrepository.h"
#include "frame.h"
#include "framehost.h"
#include "frameregistry.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "guitest.h"
#include "ksbutton.h"
#include "picker.h"
#include "selectionlist.h"

#include <QPointer>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// A frame that asks for picks and remembers what it received.
class Asker : public Frame
{
public:
    using Frame::Frame;

    void ask(int purpose, const QString &seed = {})
    {
        // Each call files a new request; a later request replaces one that has not been answered,
        // as tested below.
        requestPick(this, purpose, seed, [this](const QString &code) { received << code; });
    }

    QStringList received;
};

AppState &state()
{
    return AppState::instance();
}

void seed()
{
    CustomerRepository customers(state().database);
    ArticleRepository articles(state().database);
    // Customers get ids i×10 (10 to 600) and articles codes 1 to 60, so seed "500" means i = 50,
    // which is row 49.
    for (int i = 1; i <= 60; ++i) {
        Customer c;
        c.id = i * 10;
        // Names are padded with spaces: articles are expected trimmed ("کالا 2"), while customer
        // names keep their leading spaces.
        c.name = QStringLiteral("  مشتری %1").arg(i);
        customers.add(c);
        Article a;
        a.code = i;
        a.name = QStringLiteral(" کالا %1 ").arg(i);
        a.hasPrice = true;
        // The price is 1234567.6 × i; for i = 2 that is 2469135.2, displayed as "2,469,135".
        a.price = 1234567.6 * i;
        articles.add(a);
    }
}

// A host with two askers in it, the second in front.
struct Scene
{
    Scene()
    {
        home.openDatabase();
        seed();
        host.resize(1356, 560);
        host.show();
        first = static_cast<Asker *>(host.showFrame(QStringLiteral("tstFirst")));
        // Shown last, so the second asker is in front when the list opens from either one.
        second = static_cast<Asker *>(host.showFrame(QStringLiteral("tstSecond")));
    }

    SelectionList *list() const { return qobject_cast<SelectionList *>(host.frame(QStringLiteral("List"))); }

    TestHome home;
    FrameHost host;
    Asker *first = nullptr;
    Asker *second = nullptr;
};

// Picks the current row of the open list the way `how` says.
void pickWith(SelectionList *list, const QString &how)
{
    GridView *view = list->grid()->view();
    if (how == u"button") {
        click(list->selectButton());
    } else if (how == u"enter") {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        // Double-clicks at the centre of the current cell, after a single click, as a person
        // would.
        const QPoint cell = view->visualRect(view->currentIndex()).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    }
}

} // namespace

class TestSelectionList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerFrames();
        // Registers both names, so showFrame creates an Asker for each.
        FrameRegistry::add(QStringLiteral("tstFirst"), [](QWidget *p) -> Frame * { return new Asker(p); });
        FrameRegistry::add(QStringLiteral("tstSecond"), [](QWidget *p) -> Frame * { return new Asker(p); });
    }

    void showsTheRowsOfThePurposeWithTheSeedCurrent_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("currentRow");
        const QString products = QStringLiteral("لیست محصولات");
        const QString customers = QStringLiteral("لیست مشتری ها");
        // Article 45 is row 44, and the Persian-digit seed lands on the same row; an unknown code
        // leaves row 0 current.
        QTest::newRow("product seeded") << 2 << QStringLiteral("45") << products << 6 << 44;
        QTest::newRow("product in Persian digits") << 2 << QStringLiteral("۴۵") << products << 6 << 44;
        QTest::newRow("product unknown") << 2 << QStringLiteral("999") << products << 6 << 0;
        // Seed "500" gives row 49 and "20" gives row 1; with no seed, row 0 is current.
        QTest::newRow("customer for editor") << 3 << QStringLiteral("500") << customers << 16 << 49;
        QTest::newRow("customer for register") << 4 << QStringLiteral("20") << customers << 16 << 1;
        QTest::newRow("customer without seed") << 4 << QString() << customers << 16 << 0;
    }

    void showsTheRowsOfThePurposeWithTheSeedCurrent()
    {
        QFETCH(int, purpose);
        QFETCH(QString, seed);
        QFETCH(QString, title);
        QFETCH(int, columns);
        QFETCH(int, currentRow);
        Scene scene;
        scene.second->ask(purpose, seed);
        SelectionList *list = scene.list();
        QVERIFY(list);
        QCOMPARE(scene.host.currentFrame(), list);
        QCOMPARE(list->objectName(), QStringLiteral("List1"));
        QCOMPARE(state().editMode, 3);
        QCOMPARE(state().pickerPurpose, purpose);
        QCOMPARE(list->title(), title);
        QCOMPARE(list->grid()->model()->columnCount(), columns);
        QCOMPARE(list->grid()->model()->rowCount(), 60);
        QCOMPARE(list->grid()->currentRow(), currentRow);
        QVERIFY(!list->grid()->isSearchFooterVisible());
        QTRY_VERIFY(list->grid()->view()->hasFocus()); // about 10 ms later, or more on a busy machine
        const QRect shown = list->grid()->view()->viewport()->rect();
        // The current row must be scrolled into view: its rectangle has to meet the viewport.
        QVERIFY(shown.intersects(list->grid()->view()->visualRect(list->grid()->view()->currentIndex())));
        if (purpose == PickArticleForEditor) {
            QCOMPARE(list->grid()->model()->displayText(1, 5), QStringLiteral("2,469,135"));
            QCOMPARE(list->grid()->cell(1, 1), QStringLiteral("کالا 2"));
        } else {
            QCOMPARE(list->grid()->cell(1, 1), QStringLiteral("  مشتری 2"));
            QVERIFY(list->grid()->view()->isColumnHidden(15));
        }
        saveShot(&scene.host, QStringLiteral("selection-list-%1-%2").arg(purpose).arg(QTest::currentDataTag()));
        // The search footer, hidden when the list opens, appears after the search button is
        // clicked.
        click(list->searchButton());
        QVERIFY(list->grid()->isSearchFooterVisible());
    }

    void aPickReachesOnlyTheFrameThatAsked_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("select button") << QStringLiteral("button");
        QTest::newRow("Enter") << QStringLiteral("enter");
        QTest::newRow("double click") << QStringLiteral("double click");
    }

    void aPickReachesOnlyTheFrameThatAsked()
    {
        QFETCH(QString, how);
        Scene scene;
        // Seed "30" makes row 2 current; the test then moves to row 4, which is id 50.
        scene.first->ask(PickCustomerForEditor, QStringLiteral("30"));
        QPointer<SelectionList> list = scene.list();
        list->grid()->setCurrentRow(4);
        pickWith(list, how);
        QCOMPARE(scene.first->received, QStringList{QStringLiteral("50")});
        QVERIFY(scene.second->received.isEmpty());
        QCOMPARE(state().pickedCustomerCode, QStringLiteral("50"));
        // The flag stays down because the requester's callback took the pick.
        QVERIFY(!state().customerPickedForEditor);
        QTRY_VERIFY(list.isNull());
        // Once the list is freed, the second asker, which was in front before, is current again.
        QCOMPARE(scene.host.currentFrame(), scene.second);

        // The other frame of the same purpose asks next; the first gets nothing more.
        scene.second->ask(PickCustomerForEditor, QStringLiteral("50"));
        // Seed "50" makes row 4 current again.
        QCOMPARE(scene.list()->grid()->currentRow(), 4);
        pickWith(scene.list(), how);
        QCOMPARE(scene.second->received, QStringList{QStringLiteral("50")});
        QCOMPARE(scene.first->received.size(), 1);

        // A newer request replaces one not answered yet.
        scene.first->ask(PickCustomerForEditor);
        // The second request replaces the first before any pick, so row 0's code "10" reaches only
        // the second asker.
        scene.second->ask(PickCustomerForEditor);
        scene.list()->grid()->setCurrentRow(0);
        pickWith(scene.list(), how);
        QCOMPARE(scene.second->received, (QStringList{QStringLiteral("50"), QStringLiteral("10")}));
        QCOMPARE(scene.first->received.size(), 1);
    }

    void backButtonPicksNothingAndEscapeKeepsTheList()
    {
        Scene scene;
        state().searchText = QStringLiteral("رضا");
        scene.second->ask(PickArticleForEditor, QStringLiteral("7"));
        QPointer<SelectionList> list = scene.list();
        // Escape does not close the list.
        QTest::keyClick(list->grid()->view(), Qt::Key_Escape);
        QTest::qWait(20);
        QVERIFY(list && !list->isReleased());

        // Closing picks nothing: searchText is cleared, pickedArticleCode keeps seed "7", and no
        // request is left waiting.
        click(list->findChild<KsButton *>(QStringLiteral("btnClose")));
        QTRY_VERIFY(list.isNull());
        QVERIFY(scene.second->received.isEmpty());
        QCOMPARE(state().searchText, QString());
        QCOMPARE(state().pickedArticleCode, QStringLiteral("7"));
        QVERIFY(!state().articlePickedForEditor);
        QVERIFY(!PickRequests::instance().isWaiting());
    }

    void aFreedRequesterReceivesNothing()
    {
        Scene scene;
        scene.first->ask(PickArticleForEditor);
        // The requester is deleted while waiting. The pick still sets pickedArticleCode to row 0's
        // code "1", but no callback runs and no flag is raised.
        delete scene.first;
        click(scene.list()->selectButton());
        QCOMPARE(state().pickedArticleCode, QStringLiteral("1"));
        QVERIFY(!state().articlePickedForEditor);
        QVERIFY(scene.second->received.isEmpty());
    }

    // A list left open behind another frame loads afresh for the next request.
    void aListBroughtForwardShowsTheNewPurpose()
    {
        Scene scene;
        scene.first->ask(PickCustomerForRegister, QStringLiteral("20"));
        SelectionList *list = scene.list();
        QCOMPARE(list->grid()->model()->columnCount(), 16);
        scene.host.showFrame(QStringLiteral("tstSecond"));
        QCOMPARE(scene.host.currentFrame(), scene.second);

        // The open list is reused and reloaded for products: 6 columns, with seed "3" on row 2.
        scene.second->ask(PickArticleForEditor, QStringLiteral("3"));
        QCOMPARE(scene.list(), list);
        QCOMPARE(scene.host.currentFrame(), list);
        QCOMPARE(list->title(), QStringLiteral("لیست محصولات"));
        QCOMPARE(list->grid()->model()->columnCount(), 6);
        QCOMPARE(list->grid()->currentRow(), 2);
        click(list->selectButton());
        QCOMPARE(scene.second->received, QStringList{QStringLiteral("3")});
        QVERIFY(scene.first->received.isEmpty());
        QVERIFY(!state().articlePickedForEditor && !state().customerPickedForRegister);
    }

    void anEmptyTablePicksNothing()
    {
        TestHome home;
        // A fresh database without seeding, so the customer list has no rows.
        home.openDatabase();
        FrameHost host;
        host.show();
        auto *asker = static_cast<Asker *>(host.showFrame(QStringLiteral("tstFirst")));
        asker->ask(PickCustomerForEditor, QStringLiteral("5"));
        QPointer<SelectionList> list = qobject_cast<SelectionList *>(host.frame(QStringLiteral("List")));
        QCOMPARE(list->grid()->model()->rowCount(), 0);
        click(list->selectButton());
        QTRY_VERIFY(list.isNull());
        QVERIFY(asker->received.isEmpty());
        QVERIFY(!state().customerPickedForEditor);
        // Nothing was picked, so pickedCustomerCode keeps the seed "5".
        QCOMPARE(state().pickedCustomerCode, QStringLiteral("5"));
    }

    // A frame that opens the list by name and polls the shared state still gets its flag.
    void aListOpenedByNameRaisesTheFlag()
    {
        Scene scene;
        // The purpose and code are set directly in the shared state; opening the list by name
        // reads them, and "40" makes row 3 current.
        state().pickerPurpose = PickCustomerForRegister;
        state().pickedCustomerCode = QStringLiteral("40");
        auto *list = qobject_cast<SelectionList *>(scene.host.showFrame(QStringLiteral("List")));
        QCOMPARE(list->grid()->currentRow(), 3);
        click(list->selectButton());
        // With no request waiting, the pick raises the flag for the polling frame.
        QVERIFY(state().customerPickedForRegister);
        QCOMPARE(state().pickedCustomerCode, QStringLiteral("40"));
    }
};

QTEST_MAIN(TestSelectionList)
#include "tst_selectionlist.moc"
