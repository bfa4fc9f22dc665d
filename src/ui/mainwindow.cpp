/*
 * Builds the main window shown after sign-in from a title bar, a header whose menu buttons come
 * from one static table, the frame host, an ads strip and a footer. Each menu entry either opens a
 * named frame after an optional role gate or runs exitToSignIn. exitToSignIn shows sign-in again
 * through mSignIn and resets the frames when a different user or role comes back. A file-wide
 * pointer records the latest window for instance(), and a single-shot timer shows the home frame
 * and reports renumbered documents after construction.
 */
#include "mainwindow.h"

#include "adsstrip.h"
#include "appstate.h"
#include "framehost.h"
#include "ksbutton.h"
#include "linklabel.h"
#include "loginwindow.h"
#include "messagebox.h"
#include "numberformat.h"
#include "productlogo.h"
#include "screenfit.h"
#include "sitefooter.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

const QString renumberedText = QStringLiteral(
    "در این پایگاه داده چند سند با شماره تکراری پیدا شد (از زمانی که دو برنامه همزمان با آن کار می کردند). برای "
    "اینکه هیچ سندی از دست نرود، سند قدیمی تر هر شماره، شماره تازه ای گرفت و ردیف های شماره قدیم در هر دو سند "
    "هست. لطفاً این سندها را بررسی کنید:");
const QString renumberedLine = QStringLiteral("%1 شماره %2: اکنون شماره %3");

// Set by each constructor and cleared only by the destructor of the window it points to.
MainWindow *theMainWindow = nullptr;

// A gate of -1 in the menu table means no role check before opening the frame.
constexpr int noGate = -1;

struct MenuEntry
{
    const char *objectName;
    QString caption;
    // The caption width; the button is 16 wider, so 69 gives 85.
    int width;
    Icon icon;
    QString frameName; // empty: exit
    int gate;
    // When set, opening the frame puts the shared edit mode back to 0.
    bool resetEditMode;
};

const QVector<MenuEntry> &menu()
{
    // Built on first call and kept. Settings is gated to managers only, four entries to managers
    // and members, and Home, About and Exit have no gate.
    static const QVector<MenuEntry> entries{
        {"btnCourier", QStringLiteral("خانه"), 69, Icon::Home, QStringLiteral("frmHome"), noGate, false},
        {"btnAddCosts", QStringLiteral("پیش فاکتورها"), 120, Icon::PreInvoices, QStringLiteral("frmPreInvoices"),
         int(Gate::ManagersAndMembers), true},
        {"btnAddFund", QStringLiteral("فاکتورها"), 100, Icon::Invoices, QStringLiteral("frmInvoices"),
         int(Gate::ManagersAndMembers), true},
        {"btnBaseData", QStringLiteral("اطلاعات پایه"), 114, Icon::BaseData, QStringLiteral("frmBaseData"),
         int(Gate::ManagersAndMembers), true},
        {"btnUsers", QStringLiteral("کاربرها"), 86, Icon::Users, QStringLiteral("frmUser"), int(Gate::ManagersAndMembers),
         true},
        {"btnSetting", QStringLiteral("تنظیمات"), 94, Icon::Settings, QStringLiteral("frmSetting"),
         int(Gate::ManagersOnly), false},
        {"btnAbout", QStringLiteral("درباره ما ..."), 106, Icon::About, QStringLiteral("frmAbout"), noGate, false},
        {"btnClose", QStringLiteral("خــروج"), 80, Icon::Exit, QString(), noGate, false},
    };
    return entries;
}

KsButton *menuButton(const MenuEntry &entry, QWidget *parent)
{
    auto *b = new KsButton(entry.caption, parent);
    b->setObjectName(QLatin1StringView(entry.objectName));
    b->setFixedSize(entry.width + 16, 36);
    b->setFlat(true);
    b->setColor(Qt::white);
    b->setTextColor(colors::text);
    b->setHotColor(colors::red);
    b->setHotTextColor(Qt::white);
    b->setDownColor(Qt::white);
    b->setDownTextColor(Qt::black);
    b->setCaptionFont(interfaceFont(13));
    b->setLeftLabel({QStringLiteral("|"), std::nullopt, colors::text, colors::red, Qt::black, true, -1});
    b->setRightLabel({QString(), entry.icon, colors::red, Qt::white, Qt::black, true, -1});
    return b;
}

LinkLabel *titleGlyph(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *l = new LinkLabel(text, parent);
    l->setObjectName(name);
    l->setFont(interfaceFont(16, true));
    l->setColors(colors::paleRed, Qt::white);
    l->setToolTip(hint);
    return l;
}

} // namespace

// Sign-in defaults to the real modal sign-in window; setSignIn can replace it.
MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , mMsgBox(new MessageBox(this))
    , mSignIn(&LoginWindow::execute)
{
    theMainWindow = this;
    setObjectName(QStringLiteral("frmMainForm"));
    // Closing deletes the window, so a close after a refused sign-in ends it for good.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(applicationTitle());
    setLayoutDirection(Qt::RightToLeft);
    setFont(interfaceFont(15));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::window);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeTitleBar());
    layout->addWidget(makeHeader());
    mFrames = new FrameHost(this);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(5, 5, 5, 5);
    content->addWidget(mFrames);
    layout->addLayout(content, 1);
    mFooter = makeSiteFooter(this, 55);
    mAdsPanel = new AdsStrip(mFooter, this);
    layout->addWidget(mAdsPanel);
    layout->addWidget(mFooter);

    // The first frame and the renumbering report wait until 10 ms after construction, when the
    // event loop is running.
    mStartTimer.setSingleShot(true);
    mStartTimer.setInterval(10);
    connect(&mStartTimer, &QTimer::timeout, this, [this] {
        mFrames->showFrame(QStringLiteral("frmHome"));
        reportRenumberedDocuments();
    });
    mStartTimer.start();
    // The height is 594 plus the 28 title bar and the 70 header, 692 in all.
    fitToScreen(this, {1131, 594 + 28 + 70});
}

MainWindow::~MainWindow()
{
    // Only the window the pointer names clears it, so destroying an older window leaves a newer
    // one registered.
    if (theMainWindow == this)
        theMainWindow = nullptr;
}

MainWindow *MainWindow::instance()
{
    return theMainWindow;
}

QWidget *MainWindow::makeTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("FTitleBar"));
    bar->setFixedHeight(28);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, colors::red);
    bar->setPalette(pal);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(11, 0, 5, 0);
    row->setSpacing(0);
    auto *close = titleGlyph(QStringLiteral("FClose"), QStringLiteral(" X "), QStringLiteral("خروج"), bar);
    auto *minimize = titleGlyph(QStringLiteral("FMinimize"), QString(), QStringLiteral("کمینه"), bar);
    minimize->setPixmap(iconPixmap(Icon::Minimize, colors::paleRed, 16));
    auto *maximize = titleGlyph(QStringLiteral("FMaximize"), QString(), QStringLiteral("بیشینه"), bar);
    maximize->setPixmap(iconPixmap(Icon::Maximize, colors::paleRed, 14));
    for (LinkLabel *l : {minimize, maximize})
        l->setContentsMargins(8, 0, 8, 0);
    auto *caption = new QLabel(applicationTitle(), bar);
    caption->setObjectName(QStringLiteral("FFormCaption"));
    caption->setFont(interfaceFont(13, true));
    caption->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(close);
    row->addWidget(minimize);
    row->addWidget(maximize);
    row->addSpacing(10);
    row->addWidget(caption, 1);
    // The X glyph returns to sign-in like the Exit button rather than closing the window.
    connect(close, &LinkLabel::clicked, this, &MainWindow::exitToSignIn);
    connect(minimize, &LinkLabel::clicked, this, &QWidget::showMinimized);
    connect(maximize, &LinkLabel::clicked, this, &QWidget::showMaximized);
    return bar;
}

QWidget *MainWindow::makeHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setFixedHeight(70);
    header->setStyleSheet(QStringLiteral("QWidget#pnlHeader { background: white; border-bottom: 1px solid #DADBDC; }"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(5, 9, 11, 9);
    row->setSpacing(0);

    mUserImage = new QLabel(header);
    mUserImage->setObjectName(QStringLiteral("imgUserImage"));
    mUserImage->setFixedSize(45, 46);
    mUserImage->setAlignment(Qt::AlignCenter);
    row->addWidget(mUserImage);
    row->addSpacing(11);

    auto *menuRow = new QWidget(header);
    menuRow->setObjectName(QStringLiteral("pnlTopMenu"));
    auto *buttons = new QHBoxLayout(menuRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (const MenuEntry &entry : menu()) {
        KsButton *b = sarvek::ui::menuButton(entry, menuRow);
        buttons->addWidget(b);
        // The lambda copies the entry, so each button keeps its own frame name, gate and edit-mode
        // flag.
        if (entry.frameName.isEmpty())
            connect(b, &KsButton::clicked, this, &MainWindow::exitToSignIn);
        else
            connect(b, &KsButton::clicked, this,
                    [this, entry] { openFrame(entry.frameName, entry.gate, entry.resetEditMode); });
    }
    buttons->addStretch(1);
    row->addWidget(menuRow, 1);

    auto *logo = new ProductLogo(header);
    logo->setFixedSize(200, 50);
    row->addSpacing(11);
    row->addWidget(logo);
    return header;
}

KsButton *MainWindow::menuButton(const QString &objectName) const
{
    // Looks up a menu button by its object name from the table, such as btnUsers; an unknown name
    // gives null.
    return findChild<KsButton *>(objectName);
}

void MainWindow::openFrame(const QString &frameName, int gate, bool resetEditMode)
{
    // A refused gate leaves the current frame and edit mode untouched.
    if (gate != noGate && !passGate(static_cast<Gate>(gate), mMsgBox, this))
        return;
    if (resetEditMode)
        AppState::instance().editMode = 0;
    mFrames->showFrame(frameName);
}

void MainWindow::exitToSignIn()
{
    AppState &state = AppState::instance();
    const QString userBefore = state.currentUserId;
    const int roleBefore = state.currentUserRole;
    // A false result, which the real window gives for the close link, closes this window and so
    // deletes it.
    if (!mSignIn(this)) {
        close();
        return;
    }
    refreshUserPhoto();
    // The photo is refreshed on every return. Frames are kept only when both id and role are
    // unchanged, so the same id with a new role also starts over.
    if (state.currentUserId == userBefore && state.currentUserRole == roleBefore)
        return;
    // Nothing opened under the earlier user stays usable: the new one starts as after a
    // fresh start, on the home frame.
    mFrames->closeAllFrames();
    state.clearHandOffs();
    mFrames->showFrame(QStringLiteral("frmHome"));
}

void MainWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Each show reloads the header photo from the shared state, since sign-in may have changed it.
    refreshUserPhoto();
}

void MainWindow::reportRenumberedDocuments()
{
    const QVector<RenumberedDocument> moved = AppState::instance().database.takeRenumberedDocuments();
    if (moved.isEmpty())
        return;
    QStringList lines;
    // Each renumbered document gives one line: its kind, chosen by comparing its mode with the
    // pre-invoice code, and its old and new numbers.
    for (const RenumberedDocument &d : moved)
        lines << renumberedLine.arg(d.mode == PreInvoiceModeCode ? QStringLiteral("پیش فاکتور") : QStringLiteral("فاکتور"),
                                    plainText(d.oldNumber), plainText(d.newNumber));
    mMsgBox->inform(renumberedText + u'\n' + lines.join(u'\n'), this);
}

void MainWindow::refreshUserPhoto()
{
    const QImage &photo = AppState::instance().currentUserPhoto;
    // With no photo from sign-in the header shows a 40-pixel gray outline. Otherwise the photo is
    // scaled to fit the 45 by 46 label keeping its shape.
    if (photo.isNull()) {
        mUserImage->setPixmap(iconPixmap(Icon::Person, QColor(0xC0, 0xC0, 0xC0), 40));
        return;
    }
    mUserImage->setPixmap(QPixmap::fromImage(photo).scaled(mUserImage->size(), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
}

} // namespace sarvek::ui
