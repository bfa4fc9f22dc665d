/*
 * Drives the sign-in window from end to end: first start, later starts, refused passwords, the
 * remembered last user, closing, and files in the database folder that are not what the program
 * expects. Each test builds a TestHome and checks the files under its path(). ModalAnswerer
 * records every message box in seen and counts welcome windows, answering OK once answerOk() has
 * been called. Several tests prepare users through AppState's database and close it before making
 * a LoginWindow, so the window opens the file itself, as a later start would. Outcomes are read
 * from the dialog's result() and from AppState's current-user fields.
 */
#include "appstate.h"
#include "guitest.h"
#include "ksbutton.h"
#include "linklabel.h"
#include "loginpanel.h"
#include "loginwindow.h"
#include "messagebox.h"
#include "welcomewindow.h"
#include "remembereduser.h"
#include "userrepository.h"
#include "passwords.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using sarvek::ui::LoginWindow;

namespace {

// The exact text of the warning for an unknown user or a wrong password. It is compared whole and
// also used for a screenshot.
const QString wrongUser =
    QStringLiteral("مشخصات کاربری یا رمز عبور اشتباه است. لطفا با مدیریت نرم افزار تماس بگیرید.");

// Focus is set first so that the typed keys and Return reach this edit, as they would when a user
// moves into it.
void typeAndEnter(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Encodes a 20 by 10 image of one colour as PNG in memory, so a test can store it as a user photo
// and later check a pixel's colour.
QByteArray pngBytes(QColor color)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Inserts a user with number 2 beside the administrator made by createFirstAdministrator. The
// e-mail is the id plus a fixed domain, the name is a fixed prefix plus the id, and the password
// goes in already hashed.
void addUser(const QString &id, const QString &password, const QString &role, const QString &photoName = {},
             const QByteArray &photo = {})
{
    AppState::instance().database.exec(
        QStringLiteral("INSERT INTO Users (USER_No, USER_ID, USER_Email, USER_Name, USER_Family, USER_Password, "
                       "USER_Roll, USER_Photo_FileName, USER_Photo) VALUES (2, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, id + QStringLiteral("@example.com"), QStringLiteral("نام ") + id, QStringLiteral("خانواده"),
         hashPassword(password), role, photoName, photo.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : photo});
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    // With OK answered in advance, the first start makes the database file and working folders and
    // shows the welcome window once. The first name and password typed then become the
    // administrator's.
    void firstStartMakesTheAdministrator()
    {
        TestHome home;
        ModalAnswerer answers;
        answers.answerOk();
        LoginWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The welcome window comes up over the sign-in window once, right after creation.
        QTRY_COMPARE(answers.welcomeWindowsSeen, 1);
        // Constructing a window without showing it leaves databaseCreated set, as the next test
        // shows. Once this window has been shown and the welcome seen, the flag is clear again.
        QVERIFY(!AppState::instance().databaseCreated);
        QVERIFY(QFileInfo::exists(home.path() + QStringLiteral("/DataBase/SarvekTaxInvoice.db")));
        for (const QString &folder : WorkingFolders::folderNames())
            QVERIFY(QFileInfo(home.path() + u'/' + folder).isDir());

        ui::LoginPanel *panel = w.panel();
        QVERIFY(panel->userId->isVisible());
        typeAndEnter(panel->userId, QStringLiteral("admin"));
        QCOMPARE(w.focusWidget(), panel->password);
        // Enter in the name box moves focus to the password box, and a password containing a blank
        // is accepted.
        typeAndEnter(panel->password, QStringLiteral("Pa ss"));

        // The only message is the greeting, with no abort button. No remembered-user file is
        // written on this first sign-in.
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("خوش آمدید!"));
        QVERIFY(answers.seen[0].text.startsWith(QStringLiteral("کاربر گرامی:")));
        QVERIFY(!answers.seen[0].hadAbort);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(AppState::instance().currentUserId, QStringLiteral("admin"));
        QCOMPARE(AppState::instance().currentUserRole, 0);
        QVERIFY(!QFile::exists(home.path() + QStringLiteral("/UserInfo/UserInfo.ini")));

        // The table then holds only the administrator: number 1, the typed id, a fixed name, and
        // role "0" stored as text.
        QSqlQuery q = AppState::instance().database.exec(
            QStringLiteral("SELECT USER_No, USER_ID, USER_Name, USER_Roll FROM Users"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("admin"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("مدیریت"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("0"));
        QVERIFY(!q.next());
    }

    void secondStartCreatesNothing()
    {
        TestHome home;
        {
            LoginWindow first;
            QVERIFY(AppState::instance().databaseCreated);
        }
        // The database is closed and the flag cleared by hand, so the second window must open the
        // existing file on its own. The file's modified time, taken here, must not change.
        AppState::instance().database.close();
        AppState::instance().databaseCreated = false;
        const QDateTime stamp = QFileInfo(home.path() + QStringLiteral("/DataBase/SarvekTaxInvoice.db")).lastModified();
        ModalAnswerer answers;
        LoginWindow second;
        second.show();
        // The short wait leaves room for a welcome window that would come late; none may appear.
        QTest::qWait(60);
        QCOMPARE(answers.welcomeWindowsSeen, 0);
        QVERIFY(!AppState::instance().databaseCreated);
        QCOMPARE(QFileInfo(home.path() + QStringLiteral("/DataBase/SarvekTaxInvoice.db")).lastModified(), stamp);
    }

    void emptyBoxesOnFirstStartDoNothing()
    {
        TestHome home;
        ModalAnswerer answers;
        LoginWindow w;
        w.show();
        QTRY_COMPARE(answers.welcomeWindowsSeen, 1);
        // With the name box empty, neither Enter in the password box nor the sign-in button does
        // anything: no user row, no message, and the window stays open.
        typeAndEnter(w.panel()->password, QStringLiteral("secret")); // name box empty: Enter does nothing
        click(w.panel()->loginButton);
        QCOMPARE(UserRepository(AppState::instance().database).count(), 0);
        QVERIFY(answers.seen.isEmpty());
        QVERIFY(w.isVisible());
    }

    void wrongPasswordIsRefused()
    {
        TestHome home;
        // The administrator is made directly and the database closed, so the window starts as a
        // later start with one user would.
        home.openDatabase();
        UserRepository(AppState::instance().database).createFirstAdministrator(QStringLiteral("admin"), QStringLiteral("right"));
        AppState::instance().database.close();

        ModalAnswerer answers;
        answers.answerOk();
        LoginWindow w;
        w.show();
        typeAndEnter(w.panel()->userId, QStringLiteral("admin"));
        typeAndEnter(w.panel()->password, QStringLiteral("wrong"));
        // One warning appears, with OK only. The password box is emptied, and the window stays
        // open and not accepted.
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
        QCOMPARE(answers.seen[0].text, wrongUser);
        QVERIFY(answers.seen[0].hadOk && !answers.seen[0].hadAbort);
        QVERIFY(w.panel()->password->text().isEmpty());
        QVERIFY(w.isVisible());
        QVERIFY(w.result() != QDialog::Accepted);

        // The name is matched without regard to letter case and blanks around it.
        typeAndEnter(w.panel()->password, QStringLiteral("right"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // setText alone does not sign in, so no further message appears.
        w.panel()->userId->setText(QStringLiteral("  ADMIN "));
        QCOMPARE(answers.seen.size(), 1);
    }

    void rememberedUserAndAnotherUser()
    {
        TestHome home;
        home.openDatabase();
        UserRepository(AppState::instance().database).createFirstAdministrator(QStringLiteral("admin"), QStringLiteral("pw"));
        // The second user has role "1" and a red photo stored under a file name.
        addUser(QStringLiteral("sara"), QStringLiteral("pw2"), QStringLiteral("1"), QStringLiteral("sara.png"),
                pngBytes(Qt::red));
        AppState::instance().database.close();
        const QString infoDir = home.path() + QStringLiteral("/UserInfo/");

        {   // Next start: nobody remembered, so the name box shows.
            // Leaving each block destroys the window, so the remembered file is read after the
            // sign-in that wrote it.
            LoginWindow w;
            w.show();
            QVERIFY(w.panel()->userId->isVisible());
            typeAndEnter(w.panel()->userId, QStringLiteral("sara"));
            typeAndEnter(w.panel()->password, QStringLiteral("pw2"));
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(AppState::instance().currentUserRole, 1);
            // currentUserPhoto is decoded from the stored bytes, so its first pixel is red.
            QCOMPARE(AppState::instance().currentUserPhoto.pixelColor(0, 0), QColor(Qt::red));
        }
        // The remembered file holds the id, the name and family joined by a space, the e-mail and
        // the photo's file name. The photo itself is copied into UserInfo.
        const RememberedUser sara = RememberedUser::load(infoDir);
        QCOMPARE(sara.userId, QStringLiteral("sara"));
        QCOMPARE(sara.userName, QStringLiteral("نام sara خانواده"));
        QCOMPARE(sara.userEmail, QStringLiteral("sara@example.com"));
        QCOMPARE(sara.photo, QStringLiteral("sara.png"));
        QVERIFY(QFile::exists(infoDir + QStringLiteral("sara.png")));

        {   // The start after that shows her name and e-mail and only asks for the password.
            LoginWindow w;
            w.show();
            // With a user remembered, the name box is hidden and the name, e-mail and picture
            // labels show instead.
            QVERIFY(!w.panel()->userId->isVisible());
            QVERIFY(w.panel()->userName->isVisible());
            QCOMPARE(w.panel()->userName->text(), sara.userName);
            QCOMPARE(w.panel()->userEmail->text(), sara.userEmail);
            QVERIFY(!w.panel()->userImage->pixmap().isNull());

            // Another user replaces the remembered file and removes the old photo.
            emit w.panel()->newUserLink->clicked();
            QVERIFY(w.panel()->userId->isVisible());
            QVERIFY(w.panel()->userId->text().isEmpty());
            typeAndEnter(w.panel()->userId, QStringLiteral("admin"));
            typeAndEnter(w.panel()->password, QStringLiteral("pw"));
            QCOMPARE(w.result(), int(QDialog::Accepted));
            // The administrator has no photo, so currentUserPhoto is null.
            QVERIFY(AppState::instance().currentUserPhoto.isNull());
        }
        // Signing in as another user replaced the remembered file and deleted the previous user's
        // photo. The administrator's remembered name keeps a trailing blank and has no photo.
        QVERIFY(!QFile::exists(infoDir + QStringLiteral("sara.png")));
        const RememberedUser admin = RememberedUser::load(infoDir);
        QCOMPARE(admin.userId, QStringLiteral("admin"));
        QCOMPARE(admin.userName, QStringLiteral("مدیریت "));
        QVERIFY(admin.photo.isEmpty());
    }

    void closeLinkEmptiesTempAndAborts()
    {
        TestHome home;
        // A file is left in Temp so that emptying the folder can be checked.
        QFile junk(home.path() + QStringLiteral("/Temp/logo.png"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.close();
        LoginWindow w;
        w.show();
        // Escape leaves the window open. Only the close link ends it, with Rejected, and Temp is
        // emptied along the way.
        QTest::keyClick(&w, Qt::Key_Escape); // Escape does not leave the sign-in
        QVERIFY(w.isVisible());
        emit w.panel()->closeLink->clicked();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
        QVERIFY(QDir(home.path() + QStringLiteral("/Temp")).isEmpty());
    }

    // A file in the database's place that is not one of this program's databases, or one of
    // them that is broken, is named in one message and left byte for byte; signing in says the
    // same again and writes nothing.
    void aForeignFileIsReportedAndLeftAlone_data()
    {
        // An empty array marks the case where the test itself builds another program's SQLite
        // database at run time.
        QTest::addColumn<QByteArray>("bytes"); // empty: another program's SQLite database
        QTest::addColumn<QString>("says");
        QTest::newRow("not a database") << QByteArray(2048, '#') << "پایگاه داده این نرم افزار نیست";
        QTest::newRow("another program's database") << QByteArray() << "پایگاه داده این نرم افزار نیست";
        // The third row comes from a real database of this program. A row is added, the connection
        // closes when the block ends, and only the first 4096 bytes are kept, so the file is cut
        // short.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ours.db"));
        {
            Database ours;
            ours.open(path);
            ours.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name) VALUES (1, 'x')"));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow("a database of this program cut short") << file.read(4096) << "آسیب دیده است";
    }

    void aForeignFileIsReportedAndLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        TestHome home;
        const QString path = home.path() + QStringLiteral("/DataBase/SarvekTaxInvoice.db");
        // For the empty row, a named connection makes a SQLite file with an unrelated table. The
        // QSqlDatabase object leaves its block before removeDatabase, since Qt warns when a
        // connection still in use is removed.
        if (bytes.isEmpty()) {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                other.setDatabaseName(path);
                QVERIFY(other.open());
                QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE Notes (id INTEGER)")));
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        } else {
            QFile bad(path);
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(bytes);
        }
        // The file is read back so that both cases compare against its exact bytes at the end.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
        file.close();

        ModalAnswerer answers;
        answers.answerOk();
        LoginWindow w;
        w.show();
        // The first message carries the application title and holds the path between U+2068 and
        // U+2069, the first-strong isolate marks, so the path keeps its own direction inside
        // right-to-left text.
        QTRY_COMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, applicationTitle());
        QVERIFY(answers.seen[0].text.startsWith(QStringLiteral("فایل ")));
        QVERIFY2(answers.seen[0].text.contains(QChar(0x2068) + path + QChar(0x2069)), qPrintable(answers.describe()));
        QVERIFY2(answers.seen[0].text.contains(says), qPrintable(answers.describe()));
        QVERIFY(w.isVisible());
        // The wait gives any second message time to appear; the count must stay at one.
        QTest::qWait(50);
        QCOMPARE(answers.seen.size(), 1);
        // The screenshot name comes from the data tag: "another program's database" becomes
        // "database-file-another-programs-database".
        saveShot(answers.seen[0], QStringLiteral("database-file-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u'\''));

        answers.answerOk();
        w.panel()->userId->setText(QStringLiteral("x"));
        w.panel()->password->setText(QStringLiteral("y"));
        // signIn is called directly with both boxes filled. It repeats the same message and does
        // not accept; the bytes stay as they were, and no file appears next to the database.
        w.signIn();
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[1].text, answers.seen[0].text);
        QVERIFY(w.result() != QDialog::Accepted);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QCOMPARE(QDir(home.path() + QStringLiteral("/DataBase")).entryList(QDir::Files),
                 QStringList{QStringLiteral("SarvekTaxInvoice.db")});
    }

    // The engine's log of another file lies where the database is to be made: it is named in
    // one message and left alone, and nothing is made; once it is moved away the database is.
    void aStrayLogIsNamedAndNothingIsMade()
    {
        TestHome home;
        const QString path = home.path() + QStringLiteral("/DataBase/SarvekTaxInvoice.db");
        // The "-wal" suffix is the name SQLite gives a database's write-ahead log, so this file
        // sits exactly where the log of the database to be made would go.
        QFile stray(path + QStringLiteral("-wal"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write(QByteArray(4096, 'w'));
        stray.close();
        ModalAnswerer answers;
        answers.answerOk();
        {
            LoginWindow w;
            w.show();
            QTRY_COMPARE(answers.seen.size(), 1);
            const QString text = answers.seen[0].text;
            // The message must begin with the opening word followed by the log's isolated path.
            QVERIFY2(text.startsWith(QStringLiteral("فایل ") + QChar(0x2068) + stray.fileName() + QChar(0x2069)),
                     qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("بدون پایگاه داده اش مانده است")));
            QTest::qWait(50);
            QVERIFY2(answers.seen.size() == 1, qPrintable(answers.describe()));
            // No welcome appears, since no database is made. After the window closes, the database
            // file still does not exist and the log keeps its 4096 bytes.
            QCOMPARE(answers.welcomeWindowsSeen, 0);
            saveShot(answers.seen[0], QStringLiteral("stray-database-log"));
        }
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(stray.size(), 4096);

        // Once the log is removed, a new window makes the database and shows the welcome. The
        // welcome is not counted in seen, which stays at one.
        QVERIFY(stray.remove());
        LoginWindow again;
        again.show();
        QTRY_COMPARE(answers.welcomeWindowsSeen, 1);
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(answers.seen.size(), 1);
    }

    // A database folder that cannot be written: one message at the start, no more.
    void anUnwritableDatabaseFolderIsOneMessage()
    {
        TestHome home;
        const QString folder = home.path() + QStringLiteral("/DataBase");
        // The folder is replaced by an empty plain file of the same name, so the database cannot
        // be made inside it.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder); // a plain file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ModalAnswerer answers;
        answers.answerOk();
        LoginWindow w;
        w.show();
        QTRY_COMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].text.startsWith(QStringLiteral("پایگاه داده باز نشد.")));
        // After a longer wait there is still only one message and no welcome window.
        QTest::qWait(100);
        QVERIFY2(answers.seen.size() == 1, qPrintable(answers.describe()));
        QCOMPARE(answers.welcomeWindowsSeen, 0);
    }

    // A changed UserInfo.ini names a photo anywhere; signing in as someone else removes only
    // what lies in UserInfo/.
    void aTamperedRememberedFileReachesNothingOutside_data()
    {
        QTest::addColumn<QString>("photo");
        // Each value tries to name something outside UserInfo: going up with forward slashes or
        // backslashes, an absolute path, or the parent folder itself.
        QTest::newRow("up and into the database folder") << "../DataBase/SarvekTaxInvoice.db";
        QTest::newRow("with backslashes") << "..\\DataBase\\SarvekTaxInvoice.db";
        // @HOME@ is replaced inside the test, where the home path is known.
        QTest::newRow("absolute") << "@HOME@/outside.txt";
        QTest::newRow("the folder above") << "..";
    }

    void aTamperedRememberedFileReachesNothingOutside()
    {
        QFETCH(QString, photo);
        TestHome home;
        home.openDatabase();
        UserRepository(AppState::instance().database).createFirstAdministrator(QStringLiteral("admin"), QStringLiteral("pw"));
        // The second user has no photo, so the only photo removal possible is the one named in the
        // remembered file.
        addUser(QStringLiteral("sara"), QStringLiteral("pw2"), QStringLiteral("1"));
        AppState::instance().database.close();
        const QString outside = home.path() + QStringLiteral("/outside.txt");
        QFile outsideFile(outside);
        QVERIFY(outsideFile.open(QIODevice::WriteOnly));
        outsideFile.close();
        const QString infoDir = home.path() + QStringLiteral("/UserInfo/");
        // Written as a hand would write it: the value goes into the file as it is.
        photo.replace(QStringLiteral("@HOME@"), home.path());
        // The remembered administrator is saved with the photo value as given and no e-mail.
        RememberedUser{QStringLiteral("admin"), QStringLiteral("مدیریت"), {}, photo}.save(infoDir);

        ModalAnswerer answers;
        LoginWindow w;
        w.show();
        // Signing in as the second user replaces the remembered administrator. The checks after it
        // show that no message appeared, the database file, the outside file and the UserInfo
        // folder all remain, and the remembered user is now the second one.
        emit w.panel()->newUserLink->clicked();
        typeAndEnter(w.panel()->userId, QStringLiteral("sara"));
        typeAndEnter(w.panel()->password, QStringLiteral("pw2"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY2(answers.seen.isEmpty(), qPrintable(answers.describe()));
        QVERIFY(QFileInfo(home.path() + QStringLiteral("/DataBase/SarvekTaxInvoice.db")).size() > 0);
        QVERIFY(QFile::exists(outside));
        QVERIFY(QFileInfo(infoDir).isDir());
        QCOMPARE(RememberedUser::load(infoDir).userId, QStringLiteral("sara"));
    }

    // A user of a file of the older format signs in with the password as it was kept, and
    // notices nothing; the password is a hash afterwards.
    void aPlainTextPasswordSignsInOnceAndIsHashed()
    {
        TestHome home;
        home.openDatabase();
        // The row keeps its password as plain text, with the e-mail and photo columns left
        // unfilled.
        AppState::instance().database.exec(QStringLiteral(
            "INSERT INTO Users (USER_No, USER_ID, USER_Name, USER_Password, USER_Roll) VALUES (1, 'reza', 'رضا', 'Abc 123', '0')"));
        AppState::instance().database.close();
        ModalAnswerer answers;
        LoginWindow w;
        w.show();
        typeAndEnter(w.panel()->userId, QStringLiteral("reza"));
        typeAndEnter(w.panel()->password, QStringLiteral("Abc 123"));
        // The plain password is accepted without any message. Afterwards the stored value is a
        // hash that verifies against the same password.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(answers.seen.isEmpty());
        QCOMPARE(AppState::instance().currentUserId, QStringLiteral("reza"));
        const QString stored =
            AppState::instance().database.scalar(QStringLiteral("SELECT USER_Password FROM Users")).toString();
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(QStringLiteral("Abc 123"), stored));
    }

    void screenshots()
    {
        TestHome home;
        ModalAnswerer answers;
        LoginWindow w;
        // The sign-in window is shot at 1366 by 768 once the welcome window has appeared.
        w.resize(1366, 768);
        w.show();
        QTRY_COMPARE(answers.welcomeWindowsSeen, 1);
        saveShot(&w, QStringLiteral("signin"));
        ui::WelcomeWindow welcome;
        welcome.show();
        saveShot(&welcome, QStringLiteral("welcome"));
        ui::MessageForm warning;
        // The warning form is built directly with the refusal text and a single button label,
        // without going through a sign-in.
        warning.apply(QStringLiteral("هشدار"), wrongUser, ui::MessageMode::Warning, QStringLiteral("متوجه شدم"), {});
        warning.show();
        saveShot(&warning, QStringLiteral("warning"));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
