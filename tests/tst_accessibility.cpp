/*
 * Walks the accessibility tree of each window and frame the program shows, and fails a test on
 * every control whose name is blank and on every widget that takes the keyboard but reads only as
 * a pane, client area, grouping or no role. isControl and isView choose which roles are checked
 * and where the walk stops. walk gathers one line per finding, and unnamedControls starts it at a
 * window. One test also drives a first start with keys alone: a timer presses Tab and Space in
 * whatever modal window is active.
 */
#include "appstate.h"
#include "frame.h"
#include "framehost.h"
#include "frameregistry.h"
#include "guitest.h"
#include "jalalicalendar.h"
#include "ksbutton.h"
#include "loginwindow.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "welcomewindow.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// Roles of the controls a person works with; each must carry a name for a screen reader.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// Inside these the cells, items and headers are the view's own; the view itself is named.
bool isView(QAccessible::Role role)
{
    return role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree;
}

// Depth-first. An invisible node is skipped together with its whole subtree, so a hidden page adds
// no findings. Each finding names the object's class and objectName, or "(item)" for a node with
// no object behind it.
void walk(QAccessibleInterface *node, QStringList &unnamed)
{
    if (!node || node->state().invisible)
        return;
    const QAccessible::Role role = node->role();
    QObject *object = node->object();
    const QString where = object ? QStringLiteral("%1 '%2'").arg(QLatin1StringView(object->metaObject()->className()),
                                                               object->objectName())
                                 : QStringLiteral("(item)");
    auto *widget = qobject_cast<QWidget *>(object);
    // A widget that takes the keyboard but reads as a filler or a bare client area.
    // (A widget whose focus goes on to another is named there.)
    const bool anonymousFocus = widget && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()
        && !isControl(role)
        && (role == QAccessible::Client || role == QAccessible::Pane || role == QAccessible::Grouping
            || role == QAccessible::NoRole);
    // anonymousFocus needs a role outside isControl, so a node lands in at most one of the two
    // findings.
    if (anonymousFocus)
        unnamed << where + QStringLiteral(" takes the focus with no role");
    else if (isControl(role) && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << where + QStringLiteral(" role %1 has no name").arg(int(role));
    // The view's own name was checked above. Stopping here keeps a table of a hundred rows from
    // adding a finding for every cell.
    if (isView(role))
        return;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), unnamed);
}

QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    // queryAccessibleInterface may give null, which walk treats as nothing to report.
    walk(QAccessible::queryAccessibleInterface(window), unnamed);
    return unnamed;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerFrames();
    }

    void signInAndWelcome()
    {
        // The answerer exists before the login window shows, and the walk runs only after it has
        // seen exactly one welcome window.
        TestHome home;
        ModalAnswerer answers;
        LoginWindow login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QTRY_COMPARE(answers.welcomeWindowsSeen, 1);
        QStringList unnamed = unnamedControls(&login);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
        // A welcome window is shown directly so that its controls can be walked while it is on
        // screen.
        WelcomeWindow welcome;
        welcome.show();
        unnamed = unnamedControls(&welcome);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    }

    // A first start with keys only: the welcome window is left with Space on its button, the
    // name and password are typed and confirmed with Enter.
    void firstStartWithTheKeyboardAlone()
    {
        TestHome home;
        int welcomes = 0;
        QStringList boxes;
        QTimer keys;
        // Every 20 ms the timer makes one key press, so a window with several controls before its
        // button takes several ticks.
        keys.setInterval(20);
        // A person at the keyboard: in a modal window, Tab until a button has the focus, then Space.
        connect(&keys, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            QApplication::setActiveWindow(modal); // what the window manager does
            QWidget *focus = QApplication::focusWidget();
            // With no focus, or focus outside the modal window, Tab goes to the window itself to
            // move the focus inside it.
            if (!focus || !modal->isAncestorOf(focus)) {
                QTest::keyClick(modal, Qt::Key_Tab);
                return;
            }
            // Focus on anything but a KsButton steps on with Tab; only a button is pressed.
            if (!qobject_cast<KsButton *>(focus)) {
                QTest::keyClick(focus, Qt::Key_Tab);
                return;
            }
            // The window is counted and its caption kept before Space is pressed, while it is
            // still the active modal one.
            if (qobject_cast<WelcomeWindow *>(modal)) {
                ++welcomes;
                saveShot(modal, QStringLiteral("welcome-keyboard"));
            } else if (auto *form = qobject_cast<MessageForm *>(modal)) {
                boxes << form->caption();
            }
            QTest::keyClick(focus, Qt::Key_Space);
        });
        keys.start();
        LoginWindow login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QTRY_COMPARE(welcomes, 1);
        // Typing starts only after the welcome window and any box that follows it are gone, so the
        // keys reach the login window.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QApplication::setActiveWindow(&login);
        QVERIFY(QTest::qWaitForWindowActive(&login));
        // The test relies on Enter moving the focus from the name to the password, and on the
        // second Enter accepting the dialog.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("admin"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // Exactly one message box came up during the first start, and this is its caption.
        QCOMPARE(boxes, QStringList{QStringLiteral("خوش آمدید!")});
        QCOMPARE(AppState::instance().currentUserId, QStringLiteral("admin"));
        QCOMPARE(AppState::instance().currentUserRole, 0);
    }

    void messageBoxAndCalendar()
    {
        TestHome home;
        MessageForm form;
        // Both buttons are given, so the walk meets each of them.
        form.apply(QStringLiteral("هشدار"), QStringLiteral("متن"), MessageMode::Warning, QStringLiteral("بله"),
                   QStringLiteral("خیر"));
        form.show();
        QStringList unnamed = unnamedControls(&form);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
        JalaliCalendar calendar;
        calendar.show();
        unnamed = unnamedControls(&calendar);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    }

    void everyFrame_data()
    {
        QTest::addColumn<QString>("frameName");
        for (const char *name : {"frmHome", "frmPreInvoices", "frmInvoices", "frmBaseData", "frmUser", "frmSetting",
                                 "frmAbout", "frmInvoice", "frmPreInvoice", "frmSerachResult", "List"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyFrame()
    {
        QFETCH(QString, frameName);
        TestHome home;
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The home frame appears only after the window is shown, so the test waits for it before
        // switching frames.
        QTRY_VERIFY(w.frames()->frame(QStringLiteral("frmHome")));
        ModalAnswerer answers;
        w.frames()->showFrame(frameName);
        // The short wait lets posted events run, so the frame's controls are laid out and visible
        // before the walk, which skips invisible nodes.
        QTest::qWait(30);
        QStringList unnamed = unnamedControls(&w);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
