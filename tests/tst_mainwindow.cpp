/*
 * Drives the main window, its frame host and its menu buttons under Qt Test, each case opening the
 * database and signing in through the shared test home. menuGates crosses three roles with seven
 * menu buttons and checks which warning, if any, appears, whether the edit mode is reset and which
 * frame opens. The frame host cases check that a shown frame is reused with its state, made afresh
 * after it releases itself, and that an unknown name gives one message. Sign-in is replaced by
 * fakeSignIn, steered through three globals, and cutParts measures every frame in a 1366 by 728
 * window for parts that are cut off or squeezed.
 */
#include "aboutframe.h"
#include "appstate.h"
#include "frame.h"
#include "framehost.h"
#include "frameregistry.h"
#include "guitest.h"
#include "homeframe.h"
#include "ksbutton.h"
#include "linklabel.h"
#include "mainwindow.h"
#include "messagebox.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// The exact texts menuGates expects: the first for the viewer role on any gated button, the second
// for any non-manager role on the settings button.
const QString viewerWarning = QStringLiteral("شما به عنوان کاربر بیننده حق هیچگونه تغییرات در سیستم را ندارید.");
const QString managersWarning = QStringLiteral("گزینه تنظیمات فقط برای مدیران سیستم قابل دسترسی می باشد.");

// Globals read and written by fakeSignIn; they outlive each test function, so a test that installs
// it sets them before each sign-in and resets the call count first.
int signInRole = 0;
bool signInSucceeds = true;
int signInCalls = 0;

// Replaces the interactive sign-in: every call is counted, and on success signInRole becomes the
// current role, so the window's gates follow the new user.
bool fakeSignIn(QWidget *)
{
    ++signInCalls;
    if (signInSucceeds)
        AppState::instance().currentUserRole = signInRole;
    return signInSucceeds;
}

// Whether `w` lies inside a scroll area's viewport below `top`, where scrolling reaches it.
bool scrolledInto(const QWidget *w, const QWidget *top)
{
    // Walks upward from the parent, stopping before `top`; a hit is an ancestor that is the
    // viewport of its own parent scroll area. Neither `w` itself nor `top` is tested, so a
    // viewport passed as `w` does not count as scrolled into.
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

// The parts of `frame` a person reads or works with that the window does not show whole:
// outside the frame, or squeezed below the size they need (a height set on purpose stays).
// Parts inside a scroll area count only as far as the area itself.
QStringList cutParts(QWidget *frame)
{
    QStringList cut;
    const QRect whole = frame->rect();
    // findChildren is recursive, so nested parts of every depth are measured.
    for (QWidget *w : frame->findChildren<QWidget *>()) {
        // Hidden parts and scrolled contents are skipped, as are the inner editors of spin boxes
        // and combo boxes, whose size their owner sets.
        if (!w->isVisibleTo(frame) || scrolledInto(w, frame)
            || qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        // Only kinds a person reads or edits count; plain containers and layout widgets never do.
        const bool part = qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                          || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                          || qobject_cast<KsButton *>(w) || qobject_cast<QAbstractScrollArea *>(w);
        if (!part)
            continue;
        // The part's rectangle in frame coordinates, so it can be tested against the frame's own
        // rectangle.
        const QRect r(w->mapTo(frame, QPoint(0, 0)), w->size());
        const QSize need = w->minimumSizeHint();
        // An unnamed part is reported by its class name instead.
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        // Anything poking past the frame is "outside"; otherwise a part is squeezed when it is
        // more than one pixel narrower, or shorter, than its minimum size hint, a fixed height
        // (minimum equal to maximum) excepted. A label hinting 120x20 passes at 119x20 but is
        // reported at 118x20. Scroll areas are never called squeezed, since they scroll their
        // content.
        if (!whole.contains(r))
            cut << QStringLiteral("%1 at %2,%3 %4x%5 outside").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        else if (need.isValid() && !qobject_cast<QAbstractScrollArea *>(w)
                 && (w->width() < need.width() - 1
                     || (w->height() < need.height() - 1 && w->minimumHeight() != w->maximumHeight())))
            cut << QStringLiteral("%1 %2x%3 needs %4x%5").arg(name).arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height());
    }
    return cut;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all cases; FrameRegistry::contains and showFrame look names up in what this
    // registers.
    void initTestCase() { registerFrames(); }

    void menuGates_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<QString>("warning");
        // Only btnSetting is for managers, and only the home and about buttons are never gated.
        const struct { const char *button; const char *frame; bool managersOnly; bool gated; } menu[] = {
            {"btnCourier", "frmHome", false, false},       {"btnAddCosts", "frmPreInvoices", false, true},
            {"btnAddFund", "frmInvoices", false, true},    {"btnBaseData", "frmBaseData", false, true},
            {"btnUsers", "frmUser", false, true},          {"btnSetting", "frmSetting", true, true},
            {"btnAbout", "frmAbout", false, false},
        };
        // Roles 0 to 2 give 21 rows. Settings for roles 1 and 2 expects the managers warning,
        // which wins over the viewer one: role 2 on btnSetting gets the managers text; role 1 on
        // btnAddFund gets no warning.
        for (int role = 0; role <= 2; ++role) {
            for (const auto &m : menu) {
                QString warning;
                if (m.gated && m.managersOnly && role != 0)
                    warning = managersWarning;
                else if (m.gated && role == 2)
                    warning = viewerWarning;
                QTest::addRow("role %d %s", role, m.button) << role << m.button << m.frame << warning;
            }
        }
    }

    void menuGates()
    {
        QFETCH(int, role);
        QFETCH(QString, button);
        QFETCH(QString, frameName);
        QFETCH(QString, warning);
        TestHome home;
        home.openDatabase();
        home.signInAs(QStringLiteral("u"), role);
        MainWindow w;
        w.show();
        // The home frame may appear only after the window is shown, hence the retrying wait before
        // any click.
        QTRY_VERIFY(w.frames()->frame(QStringLiteral("frmHome")));
        // Set to 1 so the test can tell which buttons reset it to 0.
        AppState::instance().editMode = 1;

        ModalAnswerer answers;
        // A warning or an unregistered frame both raise a modal message, so an OK answer is queued
        // before the click.
        if (!warning.isEmpty() || !FrameRegistry::contains(frameName))
            answers.answerOk();
        click(w.menuButton(button));

        if (!warning.isEmpty()) {
            QCOMPARE(answers.seen.size(), 1);
            QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
            QCOMPARE(answers.seen[0].text, warning);
            QVERIFY(answers.seen[0].hadOk && !answers.seen[0].hadAbort);
            // The home frame is already open, so only another refused frame must stay unopened.
            QVERIFY(frameName == u"frmHome" || !w.frames()->frame(frameName));
            QCOMPARE(AppState::instance().editMode, 1);
            return;
        }
        // Every button that gets through resets the edit mode, except courier, settings and about.
        const bool resetsEditMode = button != u"btnCourier" && button != u"btnSetting" && button != u"btnAbout";
        QCOMPARE(AppState::instance().editMode, resetsEditMode ? 0 : 1);
        if (!FrameRegistry::contains(frameName)) {
            // A frame that is not part of the program yet: a clear error, nothing opens.
            QCOMPARE(answers.seen.size(), 1);
            QVERIFY(!w.frames()->frame(frameName));
            return;
        }
        QCOMPARE(answers.seen.size(), 0);
        Frame *f = w.frames()->currentFrame();
        QVERIFY(f);
        // The first instance of a frame is named with the suffix 1, e.g. frmAbout1.
        QCOMPARE(f->objectName(), frameName + u'1');
    }

    void showFrameKeepsOneInstanceWithItsState()
    {
        TestHome home;
        home.openDatabase();
        FrameHost host;
        host.resize(800, 600);
        host.show();
        auto *first = qobject_cast<HomeFrame *>(host.showFrame(QStringLiteral("frmHome")));
        QVERIFY(first);
        // Typed text marks this instance, to prove the same one with its state comes back.
        first->searchField()->setText(QStringLiteral("متن"));
        Frame *about = host.showFrame(QStringLiteral("frmAbout"));
        QCOMPARE(host.currentFrame(), about);
        // Showing a name again returns the existing pointer rather than a new frame.
        QCOMPARE(host.showFrame(QStringLiteral("frmHome")), first);
        QCOMPARE(first->searchField()->text(), QStringLiteral("متن"));

        // A frame that releases itself is made afresh; the one behind it comes back.
        host.showFrame(QStringLiteral("frmAbout"));
        // Deletion may happen on a later turn of the event loop, so a guarded pointer and a
        // retrying check watch for it.
        QPointer<Frame> released = about;
        about->releaseFrame();
        QTRY_VERIFY(released.isNull());
        QCOMPARE(host.currentFrame(), first);
        Frame *again = host.showFrame(QStringLiteral("frmAbout"));
        QVERIFY(again);
        // The fresh instance is numbered 1 again.
        QCOMPARE(again->objectName(), QStringLiteral("frmAbout1"));
    }

    void unknownFrameNameIsAClearError()
    {
        // No database is opened; an unknown name fails before any frame would need one.
        TestHome home;
        FrameHost host;
        host.show();
        ModalAnswerer answers;
        answers.answerOk();
        QVERIFY(!host.showFrame(QStringLiteral("frmNoSuchThing")));
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].text.contains(QStringLiteral("frmNoSuchThing")));
        // A failed show leaves the host with no current frame at all.
        QVERIFY(!host.currentFrame());
    }

    void exitAndSignInAgainClosesFramesAndChangesGates()
    {
        TestHome home;
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        signInCalls = 0;
        // Made on the heap because the last step destroys the window; the guarded pointer tells
        // when.
        auto *w = new MainWindow;
        QPointer<MainWindow> alive = w;
        w->setSignIn(&fakeSignIn);
        w->show();
        click(w->menuButton(QStringLiteral("btnAbout")));
        Frame *about = w->frames()->frame(QStringLiteral("frmAbout"));
        QVERIFY(about);

        signInRole = 2;
        signInSucceeds = true;
        // The close button asks to sign in again instead of closing; this one succeeds as role 2.
        click(w->menuButton(QStringLiteral("btnClose")));
        QCOMPARE(signInCalls, 1);
        QVERIFY(w->isVisible());
        // Another user starts afresh on the home frame.
        QVERIFY(!w->frames()->frame(QStringLiteral("frmAbout")));
        QCOMPARE(w->frames()->currentFrame()->objectName(), QStringLiteral("frmHome1"));

        ModalAnswerer answers;
        answers.answerOk();
        // The viewer role set by the new sign-in now gates the invoice button.
        click(w->menuButton(QStringLiteral("btnAddFund")));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, viewerWarning);

        // Leaving the sign-in with its close link closes the main window.
        signInSucceeds = false;
        // The close link also runs the sign-in, which now fails, so the call count reaches 2 and
        // the window goes away.
        emit w->findChild<LinkLabel *>(QStringLiteral("FClose"))->clicked();
        QCOMPARE(signInCalls, 2);
        QTRY_VERIFY(alive.isNull());
    }

    // On a 1366 by 768 screen (less a task bar) every frame fits the main window: nothing
    // lies outside it or is squeezed.
    void everyFrameFitsASmallScreen_data()
    {
        // Names are used as they stand, each one a row of its own.
        QTest::addColumn<QString>("frameName");
        for (const char *name : {"frmHome", "frmInvoices", "frmPreInvoices", "frmBaseData", "frmUser", "frmSetting",
                                 "frmAbout", "frmInvoice", "frmPreInvoice", "frmSerachResult", "List"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyFrameFitsASmallScreen()
    {
        QFETCH(QString, frameName);
        TestHome home;
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        MainWindow w;
        // 768 less 40 for the task bar, so 1366 by 728.
        w.resize(1366, 768 - 40);
        w.show();
        QTRY_VERIFY(w.frames()->frame(QStringLiteral("frmHome")));
        // Invoice frames open as a new document.
        AppState::instance().invoiceEditorMode = EditorNew;
        ModalAnswerer answers; // the search finds nothing in an empty database
        answers.answerOk();
        Frame *frame = w.frames()->showFrame(frameName);
        QVERIFY(frame);
        // A short wait lets layouts settle before anything is measured.
        QTest::qWait(20);
        QCOMPARE(w.size(), QSize(1366, 768 - 40)); // no frame makes the window larger than the screen
        QStringList cut = cutParts(frame);
        // Tab 0 was measured above; each other tab of the first tab widget is shown and measured,
        // then the first tab is restored.
        if (auto *tabs = frame->findChild<QTabWidget *>()) {
            for (int i = 1; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QTest::qWait(10);
                cut << cutParts(frame);
            }
            tabs->setCurrentIndex(0);
        }
        // The picture is saved before the check, so a failing frame still leaves one.
        saveShot(&w, QStringLiteral("small-screen-") + frameName);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void screenshots()
    {
        TestHome home;
        home.openDatabase();
        // Role 2, so the last click raises the viewer warning.
        home.signInAs(QStringLiteral("admin"), 2);
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        QTRY_VERIFY(w.frames()->frame(QStringLiteral("frmHome")));
        QTest::qWait(20);
        saveShot(&w, QStringLiteral("main-home"));
        click(w.menuButton(QStringLiteral("btnAbout")));
        saveShot(&w, QStringLiteral("main-about"));
        // The warning form is built directly so its look can be captured without a modal loop.
        MessageForm warning;
        warning.apply(QStringLiteral("هشدار"), viewerWarning, MessageMode::Warning, QStringLiteral("متوجه شدم"), {});
        warning.show();
        saveShot(&warning, QStringLiteral("viewer-warning"));
        ModalAnswerer answers;
        answers.answerOk();
        click(w.menuButton(QStringLiteral("btnAddFund")));
        // The message may come after the click returns, hence the retrying compare.
        QTRY_COMPARE(answers.seen.size(), 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
