#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace sarvek::ui {

class LinkLabel;
class KsButton;

// The white sign-in panel: the user's photo or a person outline, the remembered name and
// e-mail, the name and password boxes with the key button, the other-user link and the power
// glyph. The sign-in window drives it; the welcome window shows a picture of it.
class LoginPanel : public QFrame
{
    Q_OBJECT

public:
    explicit LoginPanel(QWidget *parent = nullptr);

    QLabel *userImage;
    QLabel *avatar;
    QLabel *userName;
    QLabel *userEmail;
    QLineEdit *userId;
    QLineEdit *password;
    KsButton *loginButton;
    LinkLabel *newUserLink;
    LinkLabel *closeLink;

    // Shows the name box (nobody remembered) or the remembered user's name and e-mail.
    void showNameBox();
    void showRememberedUser(const QString &name, const QString &email);
    void setPhoto(const QPixmap &photo);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void place();
};

} // namespace sarvek::ui
