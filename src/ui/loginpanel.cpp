/*
 * Builds the fixed 460 by 175 white sign-in panel, whose children are placed by absolute
 * coordinates rather than by a layout. The panel switches between two states. showNameBox shows
 * the name box under the gray person outline, and showRememberedUser shows the stored name and
 * e-mail and hides the box. setPhoto only sets the photo label's pixmap, and showRememberedUser
 * reads that pixmap to decide whether the outline stays visible, so a photo must be set before
 * that call.
 */
#include "loginpanel.h"

#include "ksbutton.h"
#include "linklabel.h"
#include "schema.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace sarvek::ui {

namespace {

// Makes one of the two text boxes. Both get the USER_ID column's maximum length from the schema,
// and the caller widens the password box afterwards.
QLineEdit *entry(const QString &name, const QString &hint, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setFont(interfaceFont(15));
    e->setStyleSheet(QStringLiteral("QLineEdit { color: %1; border: 1px solid #cfcfcf; padding: 0 6px; background: white; }"
                                    "QLineEdit:focus { border-color: %2; }")
                         .arg(css(colors::text), css(colors::selection)));
    e->setMaxLength(schema::maxLength(QStringLiteral("USER_ID")));
    return e;
}

} // namespace

LoginPanel::LoginPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlLogin"));
    setFixedSize(460, 175);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QFrame#pnlLogin { background: white; }"));

    userImage = new QLabel(this);
    userImage->setObjectName(QStringLiteral("imgUserImage"));
    userImage->setAlignment(Qt::AlignCenter);
    avatar = new QLabel(this);
    avatar->setObjectName(QStringLiteral("lblAvatar"));
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setPixmap(iconPixmap(Icon::Person, QColor(0xC0, 0xC0, 0xC0), 67));
    userName = new QLabel(this);
    userName->setObjectName(QStringLiteral("lblUSER_Name"));
    userName->setFont(interfaceFont(16));
    userName->setStyleSheet(QStringLiteral("color: gray;"));
    // At the right whatever the script: a Latin name or an e-mail would otherwise lean left.
    userName->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    userEmail = new QLabel(this);
    userEmail->setObjectName(QStringLiteral("lblUSER_Email"));
    userEmail->setFont(interfaceFont(13));
    userEmail->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::email)));
    userEmail->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

    userId = entry(QStringLiteral("edtUSER_ID"), QStringLiteral("نام کاربری ..."), this);
    password = entry(QStringLiteral("edtUSER_Password"), QStringLiteral("رمز عبور ..."), this);
    password->setEchoMode(QLineEdit::Password);
    // Overrides the USER_ID length that entry gave, so a password may be up to 128 characters.
    password->setMaxLength(128);

    loginButton = new KsButton(QString(), this);
    loginButton->setObjectName(QStringLiteral("btnLogin"));
    loginButton->setFlat(true);
    loginButton->setColor(colors::red);
    loginButton->setHotColor(colors::red);
    loginButton->setDownColor(colors::paleRed);
    loginButton->setAnimate(false);
    loginButton->setLeftLabel({QString(), Icon::Key, Qt::white, Qt::white, Qt::white, true, 30});
    // Only the left label, with the key icon, is drawn: the button has no caption and an empty
    // right label.
    loginButton->setRightLabel({});
    loginButton->setToolTip(QStringLiteral("ورود"));

    auto *another = new QLabel(QStringLiteral("برای ورود با نام کاربری دیگر"), this);
    another->setObjectName(QStringLiteral("Label3"));
    another->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::text)));
    newUserLink = new LinkLabel(QStringLiteral("کلیک کنید"), this);
    newUserLink->setObjectName(QStringLiteral("lblNewUser"));
    auto *anotherRow = new QWidget(this);
    anotherRow->setObjectName(QStringLiteral("anotherUserRow"));
    auto *row = new QHBoxLayout(anotherRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The two labels were made as children of the panel. Moving them into the row widget lets its
    // layout line them up, with the trailing stretch taking the leftover width.
    another->setParent(anotherRow);
    newUserLink->setParent(anotherRow);
    row->addWidget(another);
    row->addWidget(newUserLink);
    row->addStretch(1);

    closeLink = new LinkLabel(QString(), this);
    closeLink->setObjectName(QStringLiteral("lblClose"));
    closeLink->setPixmap(iconPixmap(Icon::Power, colors::text, 30));
    closeLink->setAlignment(Qt::AlignCenter);
    closeLink->setToolTip(QStringLiteral("خروج"));

    setTabOrder(userId, password);
    showNameBox();
    place();
}

void LoginPanel::place()
{
    // Right to left: the photo at the right, the boxes beside it, the power glyph at the left.
    const int w = width();
    userImage->setGeometry(w - 20 - 78, 22, 78, 78);
    // The outline takes the photo's exact rectangle, so whichever of the two is visible sits in
    // the same spot.
    avatar->setGeometry(userImage->geometry());
    // With the fixed width 460 the photo spans x 362 to 440 and right is 346. The name box (x 96,
    // width 250) and the password box (x 131, width 215) both end at 346, and the 30-wide key
    // button at x 96 leaves a 5-pixel gap before the password box.
    const int right = w - 20 - 78 - 16;
    userName->setGeometry(right - 320, 14, 320, 35);
    userEmail->setGeometry(right - 320, 46, 320, 25);
    userId->setGeometry(right - 250, 36, 250, 28);
    password->setGeometry(right - 215, 76, 215, 28);
    loginButton->setGeometry(right - 250, 76, 30, 28);
    findChild<QWidget *>(QStringLiteral("anotherUserRow"))->setGeometry(right - 300, 124, 300, 26);
    closeLink->setGeometry(14, 120, 40, 40);
}

void LoginPanel::resizeEvent(QResizeEvent *)
{
    place();
}

void LoginPanel::showNameBox()
{
    userName->hide();
    userEmail->hide();
    userImage->hide();
    avatar->show();
    userId->show();
}

void LoginPanel::showRememberedUser(const QString &name, const QString &email)
{
    userName->setText(name);
    userEmail->setText(email);
    userName->show();
    userEmail->show();
    userImage->show();
    // The outline shows only while no photo pixmap is set, so a null photo passed to setPhoto
    // brings it back.
    avatar->setVisible(userImage->pixmap().isNull());
    userId->hide();
}

void LoginPanel::setPhoto(const QPixmap &photo)
{
    // A null photo clears the label; any other photo is scaled to fit inside 78 by 78 keeping its
    // shape, so 200 by 100 becomes 78 by 39.
    userImage->setPixmap(photo.isNull() ? QPixmap()
                                        : photo.scaled(78, 78, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace sarvek::ui
