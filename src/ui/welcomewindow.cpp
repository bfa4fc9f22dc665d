/*
 * Builds the first-run welcome dialog: a frameless window with its own red title bar, wrapped text
 * lines, a marked-up picture of the sign-in panel and a grid of contact links. Both the title-bar
 * X and the single button call reject, so the caller gets the same result however it closes. The
 * picture comes from a real LoginPanel built off screen and painted over, so it follows that
 * panel's current layout. Key presses that reach the dialog are swallowed.
 */
#include "welcomewindow.h"

#include "appstate.h"
#include "ksbutton.h"
#include "linklabel.h"
#include "loginpanel.h"
#include "theme.h"
#include "windowdragger.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

const QString makerEmail = QStringLiteral("info@sarveksoft.ir");
const QString makerChannel = QStringLiteral("https://t.me/sarveksoft");

// Each body line wraps within the fixed window width and is coloured by style sheet; the default
// colour is the house text colour.
QLabel *line(const QString &text, QWidget *parent, const QColor &color = colors::text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(css(color)));
    return l;
}

} // namespace

QPixmap WelcomeWindow::signInPicture(int width)
{
    // A temporary panel that exists only to be grabbed; it is destroyed when the function returns.
    LoginPanel panel;
    panel.setLayoutDirection(Qt::RightToLeft);
    panel.showNameBox();
    // Polishing first applies the style, so the grab shows the panel as it looks on screen.
    panel.ensurePolished();
    QPixmap shot = panel.grab();
    QPainter p(&shot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors::red, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The union of the three child rectangles is the smallest box around the name box, password
    // box and sign-in button. Widening it by 6 pixels on each side keeps the dashed frame off
    // their edges.
    const QRect boxes = panel.userId->geometry().united(panel.password->geometry()).united(panel.loginButton->geometry());
    p.drawRoundedRect(boxes.adjusted(-6, -6, 6, 6), 4, 4);
    p.setPen(QPen(QColor(0xcf, 0xcf, 0xcf), 1));
    // The grey frame is inset by one pixel so that its right and bottom edges fall inside the
    // pixmap.
    p.drawRect(shot.rect().adjusted(0, 0, -1, -1));
    p.end();
    // Scaling keeps the aspect ratio. For example, a grab 300 wide asked for at 380 becomes 380
    // wide and 380/300 times as tall.
    return shot.scaledToWidth(width, Qt::SmoothTransformation);
}

WelcomeWindow::WelcomeWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmWellcome"));
    setLayoutDirection(Qt::RightToLeft);
    // The 380-pixel picture plus 22 pixels of margins (1+1 outer, 10+10 body) fits inside this
    // width.
    setFixedWidth(432);
    setMinimumHeight(582);
    setFont(interfaceFont(13));
    setStyleSheet(QStringLiteral("QDialog#frmWellcome { background: %1; border: 1px solid %2; }")
                      .arg(css(colors::messageWindow), css(colors::red)));

    auto *outer = new QVBoxLayout(this);
    // The 1-pixel margin leaves the style sheet's red border visible around the title bar and the
    // body.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("FTitleBar"));
    titleBar->setFixedHeight(28);
    titleBar->setStyleSheet(QStringLiteral("background: %1;").arg(css(colors::red)));
    auto *title = new QHBoxLayout(titleBar);
    title->setContentsMargins(10, 0, 5, 0);
    auto *close = new LinkLabel(QStringLiteral(" X "), titleBar);
    close->setObjectName(QStringLiteral("FClose"));
    close->setFont(interfaceFont(16, true));
    close->setColors(Qt::white, colors::paleRed);
    auto *caption = new QLabel(QStringLiteral("از اینکه نرم افزار ما رو انتخاب کردید، تبریک می گوییم!"), titleBar);
    caption->setObjectName(QStringLiteral("FFormCaption"));
    caption->setStyleSheet(QStringLiteral("color: white;"));
    title->addWidget(close);
    title->addWidget(caption, 1);
    outer->addWidget(titleBar);
    connect(close, &LinkLabel::clicked, this, &QDialog::reject);
    // The dragger is parented to the dialog, so it is destroyed with it. Presses on the caption
    // and on the X start a drag, as presses on the bar do.
    new WindowDragger(this, {titleBar, caption, close});

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 6);
    body->setSpacing(6);
    body->addWidget(line(QStringLiteral("دوست عزیز سلام؛"), this, colors::selection));
    body->addWidget(line(QStringLiteral("از اینکه ما را قابل دانسته و نرم افزار را دانلود نموده اید بسیار خوشحالیم."), this));
    body->addWidget(line(QStringLiteral("جهت استفاده از این نرم افزار، شما می بایست یک نام کاربری و رمز عبور در قسمت مشخص شده در تصویر زیر معرفی نمایید. "), this));
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgSignInPanel"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(signInPicture(380));
    body->addWidget(picture);
    body->addWidget(line(QStringLiteral("این نام کاربری و رمز عبور به عنوان نام کاربری مدیریت این نرم افزار معرفی خواهد شد."), this));
    body->addWidget(line(QStringLiteral("توجه داشته باشید:"), this, QColor(0x80, 0, 0)));
    body->addWidget(line(QStringLiteral("- نام کاربری حتما باید از حروف انگلیسی باشد."), this, colors::notice));
    body->addWidget(line(QStringLiteral("- این نام کاربری و رمز عبور به عنوان مدیر معرفی خواهد شد. آن را فراموش نکنید."), this, colors::notice));
    body->addWidget(line(QStringLiteral("در صورت بروز هرگونه مشکل، می توانید از طریق پل های ارتباطی ذیل با ما در تماس باشید."), this));

    auto *contacts = new QGridLayout;
    contacts->setHorizontalSpacing(10);
    // Each row pairs a bold caption with a link that shows one text and opens one target. The
    // channel row drops the eight-character scheme prefix from its shown text.
    const struct { QString label; QString text; QUrl target; } rows[] = {
        {QStringLiteral("آدرس سایت :"), SiteName, QUrl(SiteUrl)},
        {QStringLiteral("ایمیل :"), makerEmail, QUrl(QStringLiteral("mailto:") + makerEmail)},
        {QStringLiteral("کانال آپدیت های جدید:"), makerChannel.mid(8), QUrl(makerChannel)},
    };
    int r = 0;
    for (const auto &row : rows) {
        auto *label = new QLabel(row.label, this);
        label->setFont(interfaceFont(13, true));
        auto *link = new LinkLabel(row.text, this);
        // Left-to-right direction keeps the Latin address in reading order inside the
        // right-to-left dialog.
        link->setLayoutDirection(Qt::LeftToRight);
        const QUrl target = row.target;
        // The target is copied into the lambda because the rows array is local and goes away when
        // the constructor returns.
        connect(link, &LinkLabel::clicked, this, [target] { QDesktopServices::openUrl(target); });
        contacts->addWidget(label, r, 0);
        contacts->addWidget(link, r, 1, Qt::AlignRight);
        ++r;
    }
    // Only the link column stretches, so the captions keep their natural width.
    contacts->setColumnStretch(1, 1);
    body->addLayout(contacts);
    outer->addLayout(body, 1);

    auto *toolBar = new QWidget(this);
    toolBar->setFixedHeight(40);
    auto *tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(10, 5, 10, 5);
    mUnderstood = new KsButton(QStringLiteral("متوجه شدم!"), toolBar);
    mUnderstood->setObjectName(QStringLiteral("btnUnderstood"));
    mUnderstood->setFixedSize(100, 30);
    mUnderstood->setFlat(true);
    mUnderstood->setBorderColor(QColor(0xD0, 0xD0, 0xD0));
    mUnderstood->setColor(colors::messageWindow);
    mUnderstood->setHotColor(QColor(0xE0, 0xE0, 0xE0));
    mUnderstood->setDownColor(QColor(0xC0, 0xC0, 0xC0));
    mUnderstood->setLeftLabel({});
    mUnderstood->setRightLabel({});
    tools->addStretch(1);
    tools->addWidget(mUnderstood); // the left end in right-to-left
    outer->addWidget(toolBar);
    connect(mUnderstood, &KsButton::clicked, this, &QDialog::reject);
    // The button is where the keyboard starts: Space closes the window, Tab visits the links.
    mUnderstood->setFocus();
    // adjustSize lets the height grow past the 582 minimum when the wrapped lines and the picture
    // need more room.
    adjustSize();
}

void WelcomeWindow::keyPressEvent(QKeyEvent *e)
{
    // Only the button closes the window: Enter and Escape do nothing.
    e->accept();
}

} // namespace sarvek::ui
