// Loaded into the real program (LD_PRELOAD) by the exit test: it answers the program's windows
// the way a person would, by their object names, so that the program ends through its own
// exit path. SARVEK_EXIT_SCRIPT says which way:
//   "close"  the sign-in window is left with its close link;
//   "main"   the first administrator signs in, the main window's exit shows the sign-in
//            window again, and that is left with its close link.

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

QWidget *visibleTopLevel(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1StringView(name))
            return w;
    return nullptr;
}

void clickChild(QWidget *window, const char *name)
{
    if (auto *w = window->findChild<QWidget *>(QLatin1StringView(name)))
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

class Script : public QObject
{
public:
    Script(const QString &way, QObject *parent)
        : QObject(parent)
        , mWay(way)
    {
        mTimer.setInterval(25);
        QObject::connect(&mTimer, &QTimer::timeout, this, [this] { step(); });
        mTimer.start();
    }

private:
    void step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != mHandled && modal->isVisible()) {
            if (modal->objectName() == u"frmWellcome") {
                mHandled = modal;
                clickChild(modal, "btnUnderstood");
                return;
            }
            if (modal->objectName() == u"TFksMessageForm") {
                mHandled = modal;
                clickChild(modal, "FOK");
                return;
            }
        }
        QWidget *login = visibleTopLevel("frmLogin");
        if (login && login == modal) {
            if (mWay == u"main" && !mSignedIn) {
                mSignedIn = true;
                login->findChild<QLineEdit *>(QStringLiteral("edtUSER_ID"))->setText(QStringLiteral("admin"));
                login->findChild<QLineEdit *>(QStringLiteral("edtUSER_Password"))->setText(QStringLiteral("secret"));
                QTimer::singleShot(0, login, [login] { clickChild(login, "btnLogin"); });
            } else if (mWay == u"close" || mExited) {
                mTimer.stop();
                QTimer::singleShot(0, login, [login] { clickChild(login, "lblClose"); });
            }
            return;
        }
        QWidget *main = visibleTopLevel("frmMainForm");
        if (main && !mExited && main->findChild<QWidget *>(QStringLiteral("frmHome1"))) {
            mExited = true;
            // The sign-in window runs modally inside the click: click once this handler returned.
            QTimer::singleShot(0, main, [main] { clickChild(main, "btnClose"); });
        }
    }

    QString mWay;
    QTimer mTimer;
    QPointer<QWidget> mHandled;
    bool mSignedIn = false;
    bool mExited = false;
};

void startScript()
{
    const QString way = qEnvironmentVariable("SARVEK_EXIT_SCRIPT");
    if (way.isEmpty())
        return;
    // Parented to the application, it goes with it.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [way] { new Script(way, QCoreApplication::instance()); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startScript)
