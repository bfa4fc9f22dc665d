/*
 * Lays out the about screen from small helpers, each of which builds one styled piece. box wraps
 * content in a titled white panel; paragraph, caption and value make labels; link makes a label
 * that opens its URL when clicked. The constructor fills an upper band of fixed height with a text
 * panel and a logo panel, then a lower row of three panels: team with links, software with
 * version, and contact. It keeps pointers to the three links and the version label for the
 * getters.
 */
#include "aboutframe.h"

#include "appstate.h"
#include "linklabel.h"
#include "productlogo.h"
#include "programfiles.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

// The e-mail address serves as both the shown text and, behind mailto:, the link target; the
// channel address serves as the target and, shortened, as the shown text.
const QString makerEmail = QStringLiteral("info@sarveksoft.ir");
const QString makerChannel = QStringLiteral("https://t.me/sarveksoft");

// Captions take the theme's selection colour; values and paragraphs take the dark grey valueColor.
const QColor captionColor = colors::selection;
const QColor valueColor(0x3E, 0x3E, 0x3E);

// A white box with a silver edge on its left and bottom and a title over a green line.
QWidget *box(const QString &title, QWidget *content, QWidget *parent)
{
    // The object-name selector applies the background and edges to the box itself and not to the
    // labels inside it; WA_StyledBackground is what makes a plain QWidget paint its style-sheet
    // background.
    auto *frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("aboutBox"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#aboutBox { background: white; border-left: 2px solid silver;"
                                        " border-bottom: 2px solid silver; }"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->setSpacing(6);
    auto *heading = new QLabel(title, frame);
    heading->setFont(interfaceFont(16, true));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::text)));
    auto *line = new QWidget(frame);
    line->setFixedHeight(2);
    line->setStyleSheet(QStringLiteral("background: #3CB371;"));
    layout->addWidget(heading);
    layout->addWidget(line);
    // The content gets stretch 1, so it takes whatever height the box has left under the heading
    // and line.
    layout->addWidget(content, 1);
    return frame;
}

QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    // Aligned to the top and right, which is where right-to-left text begins.
    l->setAlignment(Qt::AlignTop | Qt::AlignRight);
    l->setStyleSheet(QStringLiteral("color: %1; line-height: 150%;").arg(css(valueColor)));
    l->setFont(interfaceFont(14));
    return l;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(interfaceFont(14, true));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(css(captionColor)));
    return l;
}

QLabel *value(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(interfaceFont(14));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(css(valueColor)));
    return l;
}

LinkLabel *link(const QString &name, const QString &text, const QUrl &target, QWidget *parent)
{
    auto *l = new LinkLabel(text, parent);
    l->setObjectName(name);
    l->setFont(interfaceFont(14));
    // The target is copied into the lambda, and parent is the context object, so the connection
    // ends with the parent. QDesktopServices hands the URL to the desktop's default handler, such
    // as the browser or mail client.
    QObject::connect(l, &LinkLabel::clicked, parent, [target] { QDesktopServices::openUrl(target); });
    return l;
}

} // namespace

AboutFrame::AboutFrame(QWidget *parent)
    : Frame(parent)
{
    QVBoxLayout *body = setUpFrame(Icon::About, QStringLiteral("درباره ما ..."));
    body->setSpacing(10);

    auto *upper = new QHBoxLayout;
    upper->setSpacing(10);
    upper->addWidget(box(QStringLiteral("ما را بیشتر بشناسید..."),
                         paragraph(QStringLiteral(
                                       "سروک گروهی کوچک از برنامه نویسان و حسابداران است که از سال ها پیش نرم افزارهای "
                                       "ساده و کاربردی برای کسب و کارهای کوچک می سازد. هدف ما این است که کارهای روزمره "
                                       "مالی شما، از صدور فاکتور تا نگهداری اطلاعات مشتریان، بی دردسر و مطمئن انجام شود "
                                       "تا وقت شما صرف کار اصلی تان شود."),
                                   this),
                         this),
                     1);
    // The minimum size keeps the logo visible inside its box, which is fixed at 250 pixels wide.
    auto *logo = new ProductLogo(this);
    logo->setMinimumSize(220, 90);
    auto *logoBox = box(QStringLiteral("نشان ما"), logo, this);
    logoBox->setFixedWidth(250);
    upper->addWidget(logoBox);
    // The row is put into its own widget so that the band can be given a fixed height of 170,
    // because a layout has no fixed height of its own.
    auto *upperBand = new QWidget(this);
    upperBand->setLayout(upper);
    upper->setContentsMargins(0, 0, 0, 0);
    upperBand->setFixedHeight(170);
    body->addWidget(upperBand);

    auto *teamContent = new QWidget(this);
    auto *team = new QGridLayout(teamContent);
    team->setContentsMargins(0, 0, 0, 0);
    team->setVerticalSpacing(8);
    mSite = link(QStringLiteral("W7ActiveLabel2"), SiteName, QUrl(SiteUrl), teamContent);
    mMail = link(QStringLiteral("W7ActiveLabel1"), makerEmail, QUrl(QStringLiteral("mailto:") + makerEmail), teamContent);
    mChannel = link(QStringLiteral("W7ActiveLabel4"), makerChannel.mid(8), QUrl(makerChannel), teamContent);
    team->addWidget(caption(QStringLiteral("طراح و برنامه نویس:"), teamContent), 0, 0);
    team->addWidget(value(QStringLiteral("گروه نرم افزاری سروک"), teamContent), 0, 1);
    team->addWidget(caption(QStringLiteral("آدرس سایت :"), teamContent), 1, 0);
    team->addWidget(mSite, 1, 1);
    team->addWidget(caption(QStringLiteral("ایمیل :"), teamContent), 2, 0);
    team->addWidget(mMail, 2, 1);
    team->addWidget(caption(QStringLiteral("کانال آپدیت های جدید نرم افزار :"), teamContent), 3, 0);
    team->addWidget(mChannel, 3, 1);
    // Column 1 stretches so the values take the free width, and the empty row 4 stretches to push
    // the rows to the top; the contact grid below does the same with row 3.
    team->setColumnStretch(1, 1);
    team->setRowStretch(4, 1);

    auto *contactContent = new QWidget(this);
    auto *contact = new QGridLayout(contactContent);
    contact->setContentsMargins(0, 0, 0, 0);
    contact->setVerticalSpacing(8);
    // AlignTop keeps the caption level with the first line of the wrapped address.
    contact->addWidget(caption(QStringLiteral("آدرس :"), contactContent), 0, 0, Qt::AlignTop);
    auto *address = value(QStringLiteral("تهران، خیابان ولیعصر، کوچه نسترن، پلاک ۱۲، واحد ۳"), contactContent);
    address->setWordWrap(true);
    contact->addWidget(address, 0, 1);
    contact->addWidget(caption(QStringLiteral("تلفن :"), contactContent), 1, 0);
    contact->addWidget(value(QStringLiteral("۰۲۱-۸۸۰۰۰۰۰۰"), contactContent), 1, 1);
    contact->addWidget(caption(QStringLiteral("تلفن همراه :"), contactContent), 2, 0);
    contact->addWidget(value(QStringLiteral("۰۹۱۲-۰۰۰۰۰۰۰"), contactContent), 2, 1);
    contact->setColumnStretch(1, 1);
    contact->setRowStretch(3, 1);

    auto *lower = new QHBoxLayout;
    lower->setSpacing(10);
    // The team and contact panels are both fixed at 350 pixels, and the software panel between
    // them takes the rest of the width with stretch 1.
    auto *teamBox = box(QStringLiteral("تیم ما"), teamContent, this);
    teamBox->setFixedWidth(350);
    auto *contactBox = box(QStringLiteral("تماس باما"), contactContent, this);
    contactBox->setFixedWidth(350);
    lower->addWidget(teamBox);
    auto *softwareContent = new QWidget(this);
    auto *software = new QVBoxLayout(softwareContent);
    software->setContentsMargins(0, 0, 0, 0);
    software->addWidget(paragraph(QStringLiteral(
                                      "نرم افزار فاکتور ارزش افزوده برای صدور، چاپ و نگهداری فاکتورهای فروش و پیش فاکتورها "
                                      "با محاسبه مالیات بر ارزش افزوده ساخته شده است. کار با آن ساده و دلپذیر است، "
                                      "حجم کمی دارد و برای هر صنف و هر کسب و کاری مناسب است."),
                                  softwareContent),
                        1);
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(caption(QStringLiteral("نسخه :"), softwareContent));
    // The version text is read once, when the frame is built.
    mVersion = value(programVersion(), softwareContent);
    mVersion->setObjectName(QStringLiteral("lblVersion"));
    versionRow->addWidget(mVersion);
    versionRow->addStretch(1);
    software->addLayout(versionRow);
    lower->addWidget(box(QStringLiteral("درباره نرم افزار"), softwareContent, this), 1);
    lower->addWidget(contactBox);
    body->addLayout(lower, 1);
}

} // namespace sarvek::ui
