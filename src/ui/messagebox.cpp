/*
 * Shows the program's own modal message window. MessageBox keeps caption, text, mode and the two
 * button texts between calls. Each execute builds a fresh MessageForm, hands it those five values
 * through apply, centres it on its screen and runs it modally, returning true only for the OK
 * button. warn, inform, ask and showFailure set all five before executing, while a caller using
 * the setters directly gets whatever an earlier call left. Failures also go to the program log,
 * tagged with the owner's object name and the signed-in user.
 */
#include "messagebox.h"

#include "appstate.h"
#include "ksbutton.h"
#include "linklabel.h"
#include "programlog.h"
#include "screenfit.h"
#include "theme.h"
#include "uitexts.h"
#include "windowdragger.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

std::optional<Icon> modeIcon(MessageMode mode)
{
    switch (mode) {
    case MessageMode::Confirm: return Icon::Confirm;
    case MessageMode::Help: return Icon::Help;
    case MessageMode::Info: return Icon::Info;
    case MessageMode::Warning: return Icon::Warning;
    case MessageMode::None: return std::nullopt;
    }
    // Reached only by a value outside the listed modes.
    return std::nullopt;
}

KsButton *dialogButton(const QString &name, QWidget *parent)
{
    auto *b = new KsButton(parent);
    b->setObjectName(name);
    // Every dialog button is 100 by 30 with no side labels.
    b->setFixedSize(100, 30);
    b->setFlat(true);
    b->setBorderColor(QColor(0xD0, 0xD0, 0xD0));
    b->setColor(colors::messageWindow);
    b->setHotColor(colors::red);
    b->setHotTextColor(Qt::white);
    b->setDownColor(colors::paleRed);
    b->setDownTextColor(Qt::white);
    b->setTextColor(Qt::black);
    b->setCaptionFont(interfaceFont(13));
    b->setLeftLabel({});
    b->setRightLabel({});
    return b;
}

} // namespace

MessageForm::MessageForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TFksMessageForm"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setFont(interfaceFont(13));
    setStyleSheet(QStringLiteral("QDialog#TFksMessageForm { background: %1; border: 1px solid %2; }")
                      .arg(css(colors::messageWindow), css(colors::red)));
    // At most 560 wide with word wrap on, so a long message grows the window downwards.
    setMinimumSize(404, 180);
    setMaximumWidth(560);

    auto *outer = new QVBoxLayout(this);
    // The 1-pixel margin keeps the stylesheet's red border visible around the children.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    mTitleBar = new QWidget(this);
    mTitleBar->setObjectName(QStringLiteral("FTitleBar"));
    mTitleBar->setFixedHeight(28);
    mTitleBar->setAutoFillBackground(true);
    mTitleBar->setStyleSheet(QStringLiteral("background: %1;").arg(css(colors::red)));
    auto *title = new QHBoxLayout(mTitleBar);
    title->setContentsMargins(10, 0, 5, 0);
    mClose = new LinkLabel(QStringLiteral(" X "), mTitleBar);
    mClose->setObjectName(QStringLiteral("FClose"));
    mClose->setFont(interfaceFont(16, true));
    mClose->setColors(colors::paleRed, Qt::white);
    mCaption = new QLabel(mTitleBar);
    mCaption->setObjectName(QStringLiteral("FFormCaption"));
    mCaption->setFont(interfaceFont(13));
    mCaption->setStyleSheet(QStringLiteral("color: white;"));
    title->addWidget(mClose);
    title->addWidget(mCaption, 1);
    outer->addWidget(mTitleBar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(5, 5, 10, 5);
    mIcon = new QLabel(this);
    mIcon->setObjectName(QStringLiteral("FIcon"));
    mIcon->setFixedWidth(75);
    mIcon->setAlignment(Qt::AlignCenter);
    mMessage = new QLabel(this);
    mMessage->setObjectName(QStringLiteral("FMessage"));
    mMessage->setWordWrap(true);
    mMessage->setTextFormat(Qt::PlainText); // a name or path in a message is shown as typed
    mMessage->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    mMessage->setFont(interfaceFont(14));
    mMessage->setStyleSheet(QStringLiteral("color: #6b6b6b;"));
    mMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(mIcon);
    body->addWidget(mMessage, 1);
    outer->addLayout(body, 1);

    auto *toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("FToolBar"));
    toolBar->setFixedHeight(40);
    auto *tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(20, 5, 20, 5);
    mOk = dialogButton(QStringLiteral("FOK"), toolBar);
    mAbort = dialogButton(QStringLiteral("FAbort"), toolBar);
    tools->addWidget(mOk); // the right end in right-to-left
    tools->addStretch(1);
    tools->addWidget(mAbort);
    outer->addWidget(toolBar);

    connect(mOk, &KsButton::clicked, this, &QDialog::accept);
    connect(mAbort, &KsButton::clicked, this, &QDialog::reject);
    // The X glyph rejects like the abort button, so execute then returns false.
    connect(mClose, &LinkLabel::clicked, this, &QDialog::reject);
    new WindowDragger(this, {mTitleBar, mCaption, mClose});
}

void MessageForm::apply(const QString &caption, const QString &text, MessageMode mode,
                        const QString &okText, const QString &abortText)
{
    // A right-to-left paragraph also when the message begins with a Latin name or a path, so
    // mixed Persian and Latin read in their order.
    mMessageText = text;
    // The right-to-left mark goes only into the label; text() returns the message without it.
    mMessage->setText(QChar(0x200F) + text);
    mOk->setCaption(okText);
    // A button whose text is empty or only spaces is hidden, so an empty abort text gives a
    // one-button window.
    mOk->setVisible(!okText.trimmed().isEmpty());
    mAbort->setCaption(abortText);
    mAbort->setVisible(!abortText.trimmed().isEmpty());
    mCaption->setText(caption);
    const std::optional<Icon> icon = modeIcon(mode);
    // Mode None hides the icon column and leaves its pixmap as it was.
    mIcon->setVisible(icon.has_value());
    if (icon)
        mIcon->setPixmap(iconPixmap(*icon, colors::red, 56));
    // The window is resized to its new contents within its minimum and maximum sizes.
    adjustSize();
}

QString MessageForm::caption() const
{
    return mCaption->text();
}

QString MessageForm::text() const
{
    return mMessageText;
}

// Every key is accepted and none is passed to QDialog, so only the buttons or the X glyph end the
// window.
void MessageForm::keyPressEvent(QKeyEvent *e)
{
    // No default and no cancel button: Enter and Escape do nothing.
    e->accept();
}

// Until changed, abort and OK carry the exit and confirm texts.
MessageBox::MessageBox(QObject *parent)
    : QObject(parent)
    , mAbortText(texts::exit)
    , mOkText(texts::confirm)
{}

QString MessageBox::defaultCaption(MessageMode mode)
{
    switch (mode) {
    case MessageMode::Confirm: return QStringLiteral("تاییدیه");
    case MessageMode::Help: return QStringLiteral("راهنمایی");
    case MessageMode::Info: return QStringLiteral("اطلاعات");
    case MessageMode::Warning: return texts::warning;
    case MessageMode::None: return {};
    }
    return {};
}

void MessageBox::setMessageMode(MessageMode mode)
{
    if (mode == mMode)
        return;
    mMode = mode;
    // The default caption fills only an empty caption, so a caption set earlier stays.
    if (mCaption.isEmpty())
        mCaption = defaultCaption(mode);
}

bool MessageBox::execute(QWidget *parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    MessageForm form(parent);
    form.apply(mCaption, mText, mMode, mOkText, mAbortText);
    // The window is centred on the available area of its screen when one is found; otherwise it
    // keeps the place exec gives it.
    if (const QScreen *screen = screenOf(&form))
        form.move(screen->availableGeometry().center() - form.rect().center());
    return form.exec() == QDialog::Accepted;
}

void MessageBox::warn(const QString &text, QWidget *parent)
{
    setAbortText({});
    setCaption(texts::warning);
    setMessageMode(MessageMode::Warning);
    setMessageText(text);
    setOkText(texts::understood);
    execute(parent);
}

void MessageBox::inform(const QString &text, QWidget *parent)
{
    setAbortText({});
    setCaption(texts::message);
    setMessageMode(MessageMode::Confirm);
    setMessageText(text);
    setOkText(texts::understood);
    execute(parent);
}

bool MessageBox::ask(const QString &caption, const QString &text, QWidget *parent)
{
    setAbortText(texts::no);
    setCaption(caption);
    setMessageMode(MessageMode::Help);
    setMessageText(text);
    setOkText(texts::yes);
    return execute(parent);
}

void MessageBox::logFailure(const QString &text) const
{
    // The context is the owner's object name, or program when it has none, followed by the
    // signed-in id, for example frmLogin, user admin.
    QString context = parent() ? parent()->objectName() : QString();
    if (context.isEmpty())
        context = QStringLiteral("program");
    const QString user = AppState::instance().currentUserId;
    if (!user.isEmpty())
        context += QStringLiteral(", user ") + user;
    ProgramLog::error(context, text);
}

void MessageBox::showFailure(const QString &text, QWidget *parent)
{
    // The text is logged before the window opens, so it is recorded even if the user never reads
    // it.
    logFailure(text);
    setAbortText({});
    setCaption(applicationTitle());
    setMessageMode(MessageMode::Warning);
    setMessageText(text);
    setOkText(texts::understood);
    execute(parent);
}

void MessageBox::reportFailure(const QString &reason, QWidget *parent)
{
    showFailure(texts::operationFailed + texts::engineReason(reason), parent);
}

void MessageBox::reportFailure(const DbError &error, QWidget *parent)
{
    switch (error.kind()) {
    case DbError::Busy:
        // Busy and open-elsewhere log the engine message but show only a fixed text. A damaged
        // database shows its fixed text with the engine reason added.
        logFailure(error.message());
        warn(texts::databaseBusy, parent);
        break;
    case DbError::OpenElsewhere:
        logFailure(error.message());
        warn(texts::databaseOpenElsewhere, parent);
        break;
    case DbError::Damaged:
        showFailure(texts::databaseDamaged + texts::engineReason(error.message()), parent);
        break;
    case DbError::Failed:
    case DbError::ForeignFile:
    case DbError::StrayLog:
    case DbError::DiskFull:
        // The remaining kinds share the generic operation-failed text with the engine reason.
        reportFailure(error.message(), parent);
        break;
    }
}

} // namespace sarvek::ui
