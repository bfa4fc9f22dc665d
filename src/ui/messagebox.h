#pragma once

#include "dberror.h"

#include <QDialog>
#include <QObject>
#include <QString>

class QLabel;

namespace sarvek::ui {

class KsButton;
class LinkLabel;

enum class MessageMode { Confirm, Help, Info, Warning, None };

// The window of one message: red title bar, an icon per mode, the text, and one or two flat
// buttons. Enter and Escape do nothing; it closes through its buttons, " X " or the system.
class MessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit MessageForm(QWidget *parent = nullptr);

    void apply(const QString &caption, const QString &text, MessageMode mode, const QString &okText,
               const QString &abortText);

    KsButton *okButton() const { return mOk; }
    KsButton *abortButton() const { return mAbort; }
    LinkLabel *closeLabel() const { return mClose; }
    QString caption() const;
    QString text() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QWidget *mTitleBar = nullptr;
    QLabel *mCaption = nullptr;
    LinkLabel *mClose = nullptr;
    QLabel *mIcon = nullptr;
    QLabel *mMessage = nullptr;
    QString mMessageText;
    KsButton *mOk = nullptr;
    KsButton *mAbort = nullptr;
};

// Every question, warning and notice goes through one of these. A caller sets the texts and
// the mode and calls execute(); the properties keep their values between calls, so a caller
// inherits what it does not set. Setting a mode fills in its default caption only while the
// caption is empty and only when the mode changes.
class MessageBox : public QObject
{
    Q_OBJECT

public:
    explicit MessageBox(QObject *parent = nullptr);

    MessageMode messageMode() const { return mMode; }
    void setMessageMode(MessageMode mode);
    QString messageText() const { return mText; }
    void setMessageText(const QString &text) { mText = text; }
    QString abortText() const { return mAbortText; }
    void setAbortText(const QString &text) { mAbortText = text; }
    QString okText() const { return mOkText; }
    void setOkText(const QString &text) { mOkText = text; }
    QString caption() const { return mCaption; }
    void setCaption(const QString &caption) { mCaption = caption; }

    // Shows the window modally; true only when the right (OK) button was pressed.
    bool execute(QWidget *parent = nullptr);

    // The usual messages of the program.
    // A warning with the single button "متوجه شدم".
    void warn(const QString &text, QWidget *parent = nullptr);
    // A note titled "پیام" with the single button "متوجه شدم".
    void inform(const QString &text, QWidget *parent = nullptr);
    // A question answered "بله" or "خیر"; true for yes.
    bool ask(const QString &caption, const QString &text, QWidget *parent = nullptr);
    // The engine's or a file's error, titled with the application title; also written to
    // the program's log.
    void showFailure(const QString &text, QWidget *parent = nullptr);
    // An operation that failed, with the reason the engine or the file system gave.
    void reportFailure(const QString &reason, QWidget *parent = nullptr);
    // The same for a failure of the storage layer; a database that another program kept
    // busy, or has open when it should not, is explained with what to do instead.
    void reportFailure(const DbError &error, QWidget *parent = nullptr);

    static QString defaultCaption(MessageMode mode);
    // Writes a failure to the program's log, with the frame that owns this box and the
    // signed-in user as its place.
    void logFailure(const QString &text) const;

private:
    MessageMode mMode = MessageMode::None;
    QString mText;
    QString mAbortText;
    QString mOkText;
    QString mCaption;
};

} // namespace sarvek::ui
