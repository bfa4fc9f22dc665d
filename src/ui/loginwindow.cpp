/*
 * Runs the sign-in dialog. Its constructor sets up the working folders, opens the database, fills
 * the panel from the remembered user and starts a timer that opens the welcome window once for a
 * newly created database. A failure to open becomes text in mOpenError, shown when the window
 * first appears and again on each sign-in attempt. signIn either makes the first administrator
 * from an empty Users table or checks the typed name and password, then writes id, role and photo
 * into the shared state, saves the remembered user and accepts; only the close link rejects.
 */
#include "loginwindow.h"

#include "accessibility.h"
#include "appstate.h"
#include "dberror.h"
#include "ksbutton.h"
#include "linklabel.h"
#include "loginpanel.h"
#include "messagebox.h"
#include "productlogo.h"
#include "screenfit.h"
#include "sitefooter.h"
#include "theme.h"
#include "uitexts.h"
#include "userrepository.h"
#include "welcomewindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

const QString wrongUserText =
    QStringLiteral("مشخصات کاربری یا رمز عبور اشتباه است. لطفا با مدیریت نرم افزار تماس بگیرید.");
const QString welcomeCaption = QStringLiteral("خوش آمدید!");
const QString firstAdminText = QStringLiteral(
    "کاربر گرامی: از اینکه این نرم افزار را انتخاب نموده اید، متشکریم. نام کاربری و رمز عبور درج شده "
    "به عنوان اطلاعات مدیریت ثبت گردید. لطفاً در قسمت کاربرها اطلاعات کامل خود را ثبت نمایید.");
const QString thanks = QStringLiteral("متشکرم");
const QString badRoleText = QStringLiteral("نقش ثبت شده برای این کاربر معتبر نیست: ");
const QString foreignFileText = QStringLiteral(
    "فایل %1 پایگاه داده این نرم افزار نیست و برنامه به آن دست نزد. آن فایل را به جای دیگری ببرید تا "
    "برنامه پایگاه داده تازه ای بسازد، یا فایل پشتیبان درست را به جای آن بگذارید.");
const QString strayLogText = QStringLiteral(
    "فایل %1 بدون پایگاه داده اش مانده است و برنامه به آن دست نزد. اگر فایل پایگاه داده را جابجا کرده اید، آن را "
    "به جای خود برگردانید؛ وگرنه این فایل را هم به جای دیگری ببرید تا برنامه پایگاه داده تازه ای بسازد.");
const QString damagedFileText = QStringLiteral(
    "فایل %1 پایگاه داده این نرم افزار است اما آسیب دیده است و باز نشد؛ برنامه چیزی در آن ننوشت. فایل پشتیبان "
    "درست را به جای آن بگذارید، یا آن را به جای دیگری ببرید تا برنامه پایگاه داده تازه ای بسازد.");

} // namespace

LoginWindow::LoginWindow(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , mMsgBox(new MessageBox(this))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(applicationTitle());
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::window);
    setPalette(pal);

    AppState &state = AppState::instance();
    // The folders must be set before openDatabase and loadRememberedUser, which both build paths
    // from them.
    state.folders = WorkingFolders::setup();

    mLogo = new ProductLogo(this);
    mLogo->resize(500, 180);
    mPanel = new LoginPanel(this);
    mFooter = makeSiteFooter(this, 45);

    connect(mPanel->loginButton, &KsButton::clicked, this, &LoginWindow::signIn);
    connect(mPanel->closeLink, &LinkLabel::clicked, this, &LoginWindow::closeLinkClicked);
    connect(mPanel->newUserLink, &LinkLabel::clicked, this, &LoginWindow::otherUserClicked);
    mPanel->userId->installEventFilter(this);
    mPanel->password->installEventFilter(this);

    openDatabase();
    loadRememberedUser();

    // A repeating 10 ms timer, because the welcome window waits until this window is visible;
    // showWelcomeIfCreated stops the timer once it has shown the welcome window.
    mWelcomeTimer.setInterval(10);
    connect(&mWelcomeTimer, &QTimer::timeout, this, &LoginWindow::showWelcomeIfCreated);
    mWelcomeTimer.start();
    nameControls(this);
    fitToScreen(this, {1024, 700});
}

LoginWindow::~LoginWindow() = default;

bool LoginWindow::execute(QWidget *parent)
{
    // The dialog lives on the stack for one run. The result is true only when signIn accepted,
    // since the close link ends the dialog with Rejected.
    LoginWindow w(parent);
    w.setWindowState(Qt::WindowMaximized);
    return w.exec() == QDialog::Accepted;
}

void LoginWindow::openDatabase()
{
    AppState &state = AppState::instance();
    const QString path = state.folders.dataBaseDir + DatabaseBaseName + QStringLiteral(".db");
    // A second sign-in from the main window keeps the connection that is already open.
    if (state.database.isOpen() && state.database.path() == path)
        return;
    try {
        state.database.open(path);
        state.databaseCreated = state.database.wasCreated();
    } catch (const DbError &e) {
        // A file that another program holds (during its restore) is not broken: say what to do.
        const QString file = texts::isolated(QDir::toNativeSeparators(path));
        // Each kind becomes user-facing text kept in mOpenError rather than a message now, because
        // the window is not shown yet. showFailure logs that text when it is shown, and a damaged
        // file also has the engine's own message logged here.
        switch (e.kind()) {
        case DbError::ForeignFile:
            mOpenError = foreignFileText.arg(file);
            break;
        case DbError::StrayLog:
            mOpenError = strayLogText.arg(texts::isolated(QDir::toNativeSeparators(e.file())));
            break;
        case DbError::Damaged:
            mOpenError = damagedFileText.arg(file);
            mMsgBox->logFailure(e.message());
            break;
        default:
            mOpenError = texts::databaseOpenFailed
                         + (e.isBusy() ? texts::databaseBusy : texts::engineReason(e.message()));
        }
    }
}

void LoginWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!mOpenError.isEmpty() && !mOpenErrorShown) {
        mOpenErrorShown = true;
        // Posted with a zero timer so the message opens after the window has finished showing. The
        // flag keeps later show events of this window from repeating it.
        QTimer::singleShot(0, this, [this] { mMsgBox->showFailure(mOpenError, this); });
    }
    // With a remembered user the name box is hidden, so focus goes to the password box.
    mPanel->userId->isVisible() ? mPanel->userId->setFocus() : mPanel->password->setFocus();
}

void LoginWindow::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    layOut();
}

void LoginWindow::layOut()
{
    const int footerHeight = mFooter->height();
    mFooter->setGeometry(0, height() - footerHeight, width(), footerHeight);
    const int usable = height() - footerHeight;
    const int block = mLogo->height() + 25 + mPanel->height();
    // A 180-high logo, the 25 gap and a 175-high panel make a block of 380. A 700-high window with
    // a 45-high footer leaves 655, so top is (655 - 380) / 2 = 137; a window too short for the
    // block keeps top at 10.
    const int top = qMax(10, (usable - block) / 2);
    mLogo->move((width() - mLogo->width()) / 2, top);
    mPanel->move((width() - mPanel->width()) / 2, top + mLogo->height() + 25);
}

void LoginWindow::loadRememberedUser()
{
    const AppState &state = AppState::instance();
    mRemembered = RememberedUser::load(state.folders.userInfoDir);
    // The id goes into the box even when the box is then hidden, because signIn reads the
    // remembered id from it.
    mPanel->userId->setText(mRemembered.userId);
    if (mRemembered.userId.isEmpty()) {
        mPanel->showNameBox();
        return;
    }
    const QString photo = state.folders.userInfoDir + mRemembered.photo;
    // The photo is set only if its file exists, and it is set before showRememberedUser so the
    // outline gets hidden.
    if (!mRemembered.photo.isEmpty() && QFileInfo(photo).isFile())
        mPanel->setPhoto(QPixmap(photo));
    mPanel->showRememberedUser(mRemembered.userName, mRemembered.userEmail);
}

void LoginWindow::showWelcomeIfCreated()
{
    AppState &state = AppState::instance();
    if (!state.databaseCreated || !isVisible())
        return;
    // The flag is cleared and the timer stopped before the modal run, so the welcome window opens
    // only once even though exec keeps events flowing.
    state.databaseCreated = false;
    mWelcomeTimer.stop();
    WelcomeWindow welcome(this);
    welcome.exec();
}

bool LoginWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == mPanel->userId && !mPanel->userId->text().isEmpty())
                mPanel->password->setFocus();
            else if (watched == mPanel->password && !mPanel->userId->text().isEmpty())
                signIn();
            // Enter is consumed in both boxes even when the id box is empty, so it never reaches
            // the dialog's own Enter handling; other keys pass on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginWindow::reject()
{
    // Escape and the system close do not leave the sign-in; only the close link does.
}

void LoginWindow::closeLinkClicked()
{
    const QString tempDir = AppState::instance().folders.tempDir;
    // With no temp folder nothing is removed. Otherwise only files are deleted, hidden and system
    // ones included, and subfolders stay.
    if (!tempDir.isEmpty()) {
        QDir temp(tempDir);
        for (const QString &name : temp.entryList(QDir::Files | QDir::Hidden | QDir::System))
            temp.remove(name); // a file that cannot be deleted is skipped
    }
    done(QDialog::Rejected);
}

void LoginWindow::otherUserClicked()
{
    mPanel->userName->hide();
    mPanel->userEmail->hide();
    mPanel->userImage->hide();
    mPanel->avatar->show();
    // Clearing the box drops the remembered id that loadRememberedUser put there. mRemembered
    // itself stays, and signIn compares the new user against it.
    mPanel->userId->clear();
    mPanel->userId->show();
    mPanel->userId->setFocus();
}

bool LoginWindow::storePhoto(const QString &fileName, const QByteArray &bytes, QPixmap *photo)
{
    // Only the name is used: a stored name can never reach outside the folder.
    const QString path = AppState::instance().folders.userInfoDir + fileName;
    QFile file(path);
    // The file is opened for the owner only. A short write counts as a failure, and the file's
    // error text is shown.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner)
        || file.write(bytes) != bytes.size()) {
        mMsgBox->reportFailure(file.errorString(), this);
        return false;
    }
    file.close();
    photo->load(path);
    return true;
}

void LoginWindow::signIn()
{
    AppState &state = AppState::instance();
    // The photo is cleared first so that a failed attempt leaves no photo from an earlier user in
    // the shared state.
    state.currentUserPhoto = QImage();
    const QString typedId = mPanel->userId->text();
    const QString typedPassword = mPanel->password->text();
    if (!state.database.isOpen() && !mOpenError.isEmpty()) {
        // No sign-in without the database: the reason it did not open, once more.
        mMsgBox->showFailure(mOpenError, this);
        return;
    }
    try {
        UserRepository users(state.database);
        if (users.count() == 0) {
            // An empty Users table takes the first name and password typed as its administrator;
            // with either box empty nothing happens. The id is trimmed, the password never.
            if (typedId.isEmpty() || typedPassword.isEmpty())
                return;
            users.createFirstAdministrator(typedId, typedPassword);
            state.currentUserId = typedId.trimmed();
            state.currentUserRole = int(Role::Manager);
            mMsgBox->setAbortText({});
            mMsgBox->setCaption(welcomeCaption);
            mMsgBox->setMessageMode(MessageMode::Confirm);
            mMsgBox->setMessageText(firstAdminText);
            mMsgBox->setOkText(thanks);
            mMsgBox->execute(this);
            accept();
            return;
        }
        const std::optional<UserRecord> user = users.findForSignIn(typedId.trimmed(), typedPassword);
        if (!user) {
            mMsgBox->warn(wrongUserText, this);
            mPanel->password->clear();
            mPanel->password->setFocus();
            return;
        }
        const QString infoDir = state.folders.userInfoDir;
        // A different user's remembered files are dropped before the new record is built.
        if (mRemembered.userId != user->id)
            mRemembered.forget(infoDir);
        // Another user than the remembered one starts without the remembered photo.
        const bool sameUser = mRemembered.userId == user->id;
        RememberedUser next{user->id, user->name + u' ' + user->family, user->email,
                            sameUser ? mRemembered.photo : QString()};
        // The same user keeps the photo now on the panel unless the record brings a new file. A
        // failed store stops the sign-in before the signed-in id or role is set.
        QPixmap photo = sameUser ? mPanel->userImage->pixmap() : QPixmap();
        const QString photoName = RememberedUser::photoName(user->photoFileName);
        if (!photoName.isEmpty()) {
            if (!storePhoto(photoName, user->photo, &photo))
                return;
            next.photo = photoName;
            mPanel->setPhoto(photo);
        }
        state.currentUserId = user->id;
        bool roleOk = false;
        // The stored role must be integer text after trimming: " 2 " gives 2, while any other text
        // stops the sign-in and shows the role.
        const int role = user->role.trimmed().toInt(&roleOk);
        if (!roleOk) {
            mMsgBox->showFailure(badRoleText + user->role, this);
            return;
        }
        state.currentUserRole = role;
        state.currentUserPhoto = photo.toImage();
        next.save(infoDir);
        mRemembered = next;
        accept();
    } catch (const DbError &e) {
        mMsgBox->reportFailure(e, this);
    }
}

} // namespace sarvek::ui
