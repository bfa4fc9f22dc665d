#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

class QWidget;

namespace sarvek::test {

// A fresh program folder for one test: SARVEK_HOME points at a new temporary folder, the
// shared state starts empty, and the working folders are made in it.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    QString path() const { return mDir.path(); }
    // Opens (creating) the database and sets the signed-in user.
    void openDatabase();
    void signInAs(const QString &userId, int role);

private:
    QTemporaryDir mDir;
};

// One message box (or welcome window) that appeared while a test ran.
struct SeenMessage
{
    QString caption;
    QString text;
    bool hadOk = false;
    bool hadAbort = false;
    QString answeredWith;
    bool expected = true;
};

// Answers the modal windows a test causes, the way a person would: it watches for a message
// box and clicks the queued button ("FOK", "FAbort" or "FClose"); a window with no answer
// queued is answered with its OK button (or closed) and recorded as unexpected. The welcome
// window is closed with its button.
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    explicit ModalAnswerer(QObject *parent = nullptr);
    ~ModalAnswerer() override;

    ModalAnswerer &answer(const QString &button);
    ModalAnswerer &answerOk() { return answer(QStringLiteral("FOK")); }
    ModalAnswerer &answerAbort() { return answer(QStringLiteral("FAbort")); }
    // The next message box is also saved as a picture, drawn where it stands over the window
    // of `backdrop` (with saveShot's folder and name).
    ModalAnswerer &shootNext(QWidget *backdrop, const QString &name);

    QList<SeenMessage> seen;
    int welcomeWindowsSeen = 0;
    // Captions and texts of every window seen, for failure output.
    QString describe() const;
    int unexpectedCount() const;

private:
    void poll();

    QStringList mQueue;
    QPointer<QWidget> mBackdrop;
    QString mShotName;
    QTimer mTimer;
    QPointer<QWidget> mLastHandled;
};

// Clicks a widget in its centre with the left button.
void click(QWidget *widget);
// The widget's picture written to $SARVEK_SHOTS/<name>.png when that variable is set.
void saveShot(QWidget *widget, const QString &name);
// The same for a warning that was seen, drawn again as it looked.
void saveShot(const SeenMessage &message, const QString &name);

} // namespace sarvek::test
