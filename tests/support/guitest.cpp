/*
 * Helpers for GUI tests. TestHome gives each test a fresh program folder and reset shared state.
 * ModalAnswerer answers modal windows from a timer, which keeps firing inside a modal's own event
 * loop. click and saveShot drive widgets and record pictures of them. Pictures are written only
 * when SARVEK_SHOTS names a folder.
 */
#include "guitest.h"

#include "appstate.h"
#include "ksbutton.h"
#include "linklabel.h"
#include "messagebox.h"
#include "theme.h"
#include "welcomewindow.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

namespace sarvek::test {

TestHome::TestHome()
{
    // The look is installed once per process, and only when the application is a QApplication;
    // core-only tests skip it.
    static bool lookInstalled = false;
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()); app && !lookInstalled) {
        ui::installApplicationLook(*app);
        lookInstalled = true;
    }
    qputenv("SARVEK_HOME", mDir.path().toUtf8());
    AppState::instance().reset();
    AppState::instance().folders = WorkingFolders::setup(mDir.path());
}

TestHome::~TestHome()
{
    // The temporary folder member is destroyed after this body runs, so the state is reset while
    // its folder still exists.
    AppState::instance().reset();
    qunsetenv("SARVEK_HOME");
}

void TestHome::openDatabase()
{
    AppState &state = AppState::instance();
    state.database.open(state.folders.dataBaseDir + DatabaseBaseName + QStringLiteral(".db"));
}

void TestHome::signInAs(const QString &userId, int role)
{
    AppState::instance().currentUserId = userId;
    AppState::instance().currentUserRole = role;
}

ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent)
{
    mTimer.setInterval(15);
    connect(&mTimer, &QTimer::timeout, this, &ModalAnswerer::poll);
    mTimer.start();
}

ModalAnswerer::~ModalAnswerer() = default;

ModalAnswerer &ModalAnswerer::answer(const QString &button)
{
    mQueue << button;
    return *this;
}

ModalAnswerer &ModalAnswerer::shootNext(QWidget *backdrop, const QString &name)
{
    mBackdrop = backdrop;
    mShotName = name;
    return *this;
}

QString ModalAnswerer::describe() const
{
    QStringList lines;
    for (const SeenMessage &m : seen)
        lines << QStringLiteral("[%1] %2 -> %3%4").arg(m.caption, m.text, m.answeredWith,
                                                        m.expected ? QString() : QStringLiteral(" (unexpected)"));
    return lines.join(u'\n');
}

int ModalAnswerer::unexpectedCount() const
{
    int n = 0;
    for (const SeenMessage &m : seen)
        n += m.expected ? 0 : 1;
    return n;
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // The guarded pointer stops one modal from being answered twice while it is still closing; it
    // becomes null once that window is deleted.
    if (!modal || modal == mLastHandled || !modal->isVisible())
        return;
    // Welcome windows are only counted and closed; they add nothing to seen.
    if (auto *welcome = qobject_cast<ui::WelcomeWindow *>(modal)) {
        mLastHandled = modal;
        ++welcomeWindowsSeen;
        welcome->understoodButton()->click();
        return;
    }
    auto *form = qobject_cast<ui::MessageForm *>(modal);
    if (!form)
        return;
    mLastHandled = modal;
    SeenMessage m;
    m.caption = form->caption();
    m.text = form->text();
    m.hadOk = form->okButton()->isVisible();
    m.hadAbort = form->abortButton()->isVisible();
    QString button;
    // Queued answers are used first in, first out. With none left, the message is marked
    // unexpected and answered with OK if OK is visible, otherwise with the close link.
    if (mQueue.isEmpty()) {
        m.expected = false;
        button = m.hadOk ? QStringLiteral("FOK") : QStringLiteral("FClose");
    } else {
        button = mQueue.takeFirst();
    }
    m.answeredWith = button;
    seen << m;
    if (!mShotName.isEmpty() && mBackdrop) {
        QWidget *window = mBackdrop->window();
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        // The form's screen position is mapped into the backdrop window's coordinates, so the
        // picture shows the form where it stood.
        painter.drawPixmap(window->mapFromGlobal(form->mapToGlobal(QPoint(0, 0))), form->grab());
        painter.end();
        if (const QString folder = qEnvironmentVariable("SARVEK_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            picture.save(folder + u'/' + mShotName + QStringLiteral(".png"));
        }
        // One shootNext request is used up by this message, even when no folder is set.
        mShotName.clear();
    }
    // Any answer other than FOK or FAbort, FClose included, is given by emitting the close label's
    // clicked signal.
    if (button == u"FOK")
        click(form->okButton());
    else if (button == u"FAbort")
        click(form->abortButton());
    else
        emit form->closeLabel()->clicked();
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void saveShot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("SARVEK_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

void saveShot(const SeenMessage &message, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("SARVEK_SHOTS"))
        return;
    ui::MessageForm form;
    // The message is redrawn in warning mode with a single button, whatever buttons it had when it
    // was seen.
    form.apply(message.caption, message.text, ui::MessageMode::Warning, QStringLiteral("متوجه شدم"), {});
    form.show();
    saveShot(&form, name);
}

} // namespace sarvek::test
