#pragma once

#include "remembereduser.h"

#include <QDialog>
#include <QTimer>

namespace sarvek::ui {

class LoginPanel;
class MessageBox;
class ProductLogo;

// The sign-in window. Its creation makes the working folders and opens (on the first start:
// creates) the database; a database that cannot be opened is reported and the window still
// shows. It checks a name and password, fills the signed-in user of the shared state, keeps
// the last user in UserInfo.ini, and turns the first name and password typed into an empty
// Users table into the first administrator. Its close link empties Temp/ and ends it with
// "abort"; Escape does not close it.
class LoginWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LoginWindow(QWidget *parent = nullptr);
    ~LoginWindow() override;

    // Shows the window modally; true when a user signed in.
    static bool execute(QWidget *parent = nullptr);

    LoginPanel *panel() const { return mPanel; }
    MessageBox *messageBox() const { return mMsgBox; }

    void signIn();
    void closeLinkClicked();
    void otherUserClicked();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openDatabase();
    void loadRememberedUser();
    void showWelcomeIfCreated();
    void layOut();
    bool storePhoto(const QString &fileName, const QByteArray &bytes, QPixmap *photo);

    LoginPanel *mPanel = nullptr;
    ProductLogo *mLogo = nullptr;
    QWidget *mFooter = nullptr;
    MessageBox *mMsgBox = nullptr;
    QTimer mWelcomeTimer;
    QString mOpenError; // why the database did not open, as the user reads it
    bool mOpenErrorShown = false;
    RememberedUser mRemembered;
};

} // namespace sarvek::ui
