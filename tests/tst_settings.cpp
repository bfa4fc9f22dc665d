/*
 * Drives the company settings frame the way a user would and checks what reaches the database
 * through SettingsRepository: role gates, logo size limits, failed saves, backups into a chosen
 * folder, and restores from sound and broken copies. Helpers in the anonymous namespace seed the
 * live database, build PNG bytes, and answer the frame's picture and folder dialogs through two
 * globals. Every test creates a SettingsScreen, whose TestHome opens a database and signs in
 * before the frame is shown in a FrameHost. ModalAnswerer records the message boxes so their
 * caption and text can be compared, and a Writer thread commits paired changes while a backup runs
 * to show that the copy is one consistent snapshot.
 */
#include "appstate.h"
#include "basedataframe.h"
#include "databasebackup.h"
#include "documentrepository.h"
#include "framehost.h"
#include "frameregistry.h"
#include "grid.h"
#include "gridmodel.h"
#include "guitest.h"
#include "gridview.h"
#include "invoiceeditor.h"
#include "ksbutton.h"
#include "passwords.h"
#include "picturefield.h"
#include "querygridmodel.h"
#include "searchresultframe.h"
#include "settingsframe.h"
#include "settingsrepository.h"
#include "userframe.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// Message texts compared verbatim with what ModalAnswerer records, so any change to the frame's
// wording has to be made here too.
const QString backupDone = QStringLiteral("پشتیانگیری به صورت کامل انجام شد.");
const QString restoreDone = QStringLiteral("بازیابی اطلاعات با موفقیت صورت گرفت.");
const QString restoreFailed = QStringLiteral("متاسفانه بازیابی اطلاعات صورت نگرفت. لطفاً دوباره سعی کنید.");
const QString backupFailed = QStringLiteral("متاسفانه پشتیانگیری انجام نشد. لطفاً دوباره سعی کنید.");
// The %1 receives the folder path as shown in the box, already wrapped by isolated().
const QString missingFolder = QStringLiteral("پوشه %1 وجود ندارد.");
const QString restoreDiskFull =
    QStringLiteral("دیسک پر است و جایی برای بازیابی اطلاعات ندارد. اطلاعات برنامه هیچ تغییری نکرد.");

// Wraps text in U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE, so a left-to-right
// path inside right-to-left text keeps its own direction; expected messages are built the same
// way.
QString isolated(const QString &text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}
const QString tooLarge = QStringLiteral("اندازه یا حجم تصویر بیشتر از استاندارد می باشد.");
const QString viewerWarning = QStringLiteral("شما به عنوان کاربر بیننده حق هیچگونه تغییرات در سیستم را ندارید.");
const QString managersWarning = QStringLiteral("گزینه تنظیمات فقط برای مدیران سیستم قابل دسترسی می باشد.");

// Object names of the twelve detail boxes, in the same order as the fields listed in typeSettings,
// which pairs the two arrays by index.
const char *const boxes[] = {"edtCOMP_Name", "edtCOMP_EcoNo", "edtCOMP_MeliCode", "edtCOMP_State",
                             "edtCOMP_City", "edtCOMP_Post",  "edtCOMP_Address",  "edtCOMP_TEL",
                             "edtCOMP_FAX",  "edtCOMP_EMAIL", "edtCOMP_URL",      "edtCOMP_Description"};

// The connection the frames themselves use, held by the AppState singleton; seeding through it is
// what the frames see.
Database &live()
{
    return AppState::instance().database;
}

// The table name is pasted into the SQL text, so only literal names are passed.
int count(const Database &db, const char *table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1StringView(table))).toInt();
}

// Draws a transparent image with the middle half filled. For example, 120×90 fills x 30..89 and y
// 22..66. The tests compare stored logos with a second call using the same arguments, so equal
// arguments must give equal bytes.
QByteArray png(int width, int height, QColor color = Qt::darkRed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x)
            image.setPixelColor(x, y, color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Any failure to write ends the whole run through qFatal. The path is returned so the result can
// be assigned straight to chosenPicture.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// What the picture and folder dialogs answer with.
QString chosenPicture;
// An empty string is the answer of a cancelled dialog; backupTwiceIntoOneFolder clears
// chosenFolder to get that case.
QString chosenFolder;
QString answerPictureDialog(QWidget *)
{
    return chosenPicture;
}
QString answerFolderDialog(QWidget *)
{
    return chosenFolder;
}

// Inserts ids firstId to firstId+n-1; for example, (1, 3) gives 1, 2 and 3. Names are built from
// the id, so customer 100 is named with 100, which the invoice checks look for.
void addCustomers(const Database &db, int firstId, int n)
{
    for (int id = firstId; id < firstId + n; ++id)
        db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (?, ?)"),
                {id, QStringLiteral("مشتری %1").arg(id)});
}

// One hash for every seeded user: hashing is slow on purpose.
const QString &storedPassword()
{
    // The function-local static is hashed once, on first use, and then shared by every user that
    // addUser inserts; all of them get the password "pw".
    static const QString hash = hashPassword(QStringLiteral("pw"));
    return hash;
}

void addUser(const QString &id, const QByteArray &photo = {})
{
    // Every user gets USER_No 1 and role '1'. An empty photo is bound as a typed null QVariant so
    // the column holds NULL rather than an empty blob.
    live().exec(QStringLiteral("INSERT INTO Users (USER_No, USER_ID, USER_Password, USER_Roll, USER_Photo) "
                               "VALUES (1, ?, ?, '1', ?)"),
                {id, storedPassword(),
                 photo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(photo)});
}

// The settings frame in a content area of the main window's size, opened by name.
struct SettingsScreen
{
    // Role 0 is the manager role, as saveGate_data shows; 1 and 2 get warnings. The database is
    // opened and the user signed in before the frame opens, and a window that fails to show only
    // logs a warning.
    explicit SettingsScreen(int role = 0)
    {
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), role);
        host.resize(1356, 560);
        host.show();
        open();
        if (!QTest::qWaitForWindowExposed(&host))
            qWarning("the content area did not show");
    }

    // Saving or closing deletes the frame, so each open can return a new object. That is why the
    // folder and picture choosers are installed again on every call.
    SettingsFrame *open()
    {
        frame = qobject_cast<SettingsFrame *>(host.showFrame(QStringLiteral("frmSetting")));
        frame->setFolderChooser(answerFolderDialog);
        frame->logoField()->setChooser(answerPictureDialog);
        return frame;
    }
    QLineEdit *box(const char *name) const { return frame->findChild<QLineEdit *>(QLatin1StringView(name)); }
    // Selecting all and inserting replaces the whole content, whatever the box held before.
    void type(const char *name, const QString &text) const
    {
        QLineEdit *edit = box(name);
        edit->selectAll();
        edit->insert(text);
    }
    // The button is looked up by object name and not checked for null before the click.
    void press(const char *button) const { click(frame->findChild<KsButton *>(QLatin1StringView(button))); }
    // Saving closes the frame; it is gone once the event loop had its turn.
    bool closes()
    {
        // Polls up to 1000 ms for the QPointer to clear. When the frame stays open it returns
        // false only after that full second, which failedSaveKeepsTheStoredDetails relies on.
        return QTest::qWaitFor([this] { return frame.isNull(); }, 1000);
    }
    QString backupFolder()
    {
        // Lives under the test home; mkpath also succeeds when the folder exists, so calling this
        // twice is harmless.
        const QString folder = home.path() + QStringLiteral("/backups");
        QDir().mkpath(folder);
        return folder;
    }

    // Declared first, so it is destroyed last, after the host and the frames it holds.
    TestHome home;
    FrameHost host;
    QPointer<SettingsFrame> frame;
};

CompanySettings typedSettings()
{
    CompanySettings s;
    // The leading and trailing spaces are deliberate: savedReopenedAndSavedAgainKeepsTheLogo
    // compares the loaded row with this value, so a save must keep them.
    s.name = QStringLiteral(" شرکت سروک ");
    s.ecoNo = QStringLiteral("411111111111");
    s.meliCode = QStringLiteral("10101010101");
    s.state = QStringLiteral("تهران");
    s.city = QStringLiteral("تهران");
    s.post = QStringLiteral("1234567890");
    s.address = QStringLiteral("خیابان آزادی، پلاک ۱");
    s.tel = QStringLiteral("021-66000000");
    s.fax = QStringLiteral("021-66000001");
    s.email = QStringLiteral("info@example.com");
    s.url = QStringLiteral("www.example.com");
    s.description = QStringLiteral("کالای فروخته شده پس گرفته نمی شود.");
    return s;
}

void typeSettings(const SettingsScreen &screen, const CompanySettings &s)
{
    const QString texts[] = {s.name, s.ecoNo, s.meliCode, s.state, s.city, s.post,
                             s.address, s.tel, s.fax, s.email, s.url, s.description};
    // Twelve is the length of both boxes and texts.
    for (int i = 0; i < 12; ++i)
        screen.type(boxes[i], texts[i]);
}

// Backup files of the kinds the restore must refuse, and a sound one.
void prepareBackup(const QString &kind, const QString &folder)
{
    // The path is computed even when nothing is written: "no backup file" and "folder gone" match
    // no branch and leave the folder empty.
    const QString path = DatabaseBackup::backupFilePath(folder);
    // The full-disk case needs a sound backup, because its failure is made later, when the restore
    // stages its copy.
    if (kind == u"good copy" || kind == u"full disk") {
        DatabaseBackup::backup(live(), folder);
    } else if (kind == u"not a database") {
        writeFile(path, QByteArray("an invoice list typed by hand\n").repeated(300));
    } else if (kind == u"another program's database") {
        {
            // A valid SQLite file with a Users table of other columns, so it opens as a database
            // yet is not this program's. The inner scope destroys the handle before
            // removeDatabase, which Qt requires so the connection is not still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(path);
            db.open();
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Users (name TEXT, password TEXT)"));
            QSqlQuery(db).exec(QStringLiteral("INSERT INTO Users VALUES ('x', 'y')"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
}

// Every document gets the same date and a 10 percent tax. Line r carries r and 1000×r, and a
// failed save ends the run.
void saveDocument(double number, const QString &mode, double customer, const QString &comment, int lines = 1)
{
    Document d;
    d.number = number;
    d.mode = mode;
    d.date = QStringLiteral("1403/01/15");
    d.taxPercent = 10;
    d.customerCode = customer;
    d.comment = comment;
    for (int r = 1; r <= lines; ++r)
        d.lines << DocumentLine{QString::number(r), QString(), QStringLiteral("کالا"), QStringLiteral("1"), QString(),
                                QString::number(1000 * r), QStringLiteral("0")};
    if (!DocumentRepository(live()).save(d).saved())
        qFatal("document %g not saved", number);
}

// Another connection of the program writing in its own thread: each transaction adds ten
// customers and removes one user, so any consistent state has as many customers beyond the
// first ten as ten times the users gone.
class Writer : public QThread
{
public:
    // Opens its own Database on the path of the live file in run(), so it writes through a second
    // connection.
    explicit Writer(QString path)
        : mPath(std::move(path))
    {}

    // Read between transactions, so stopping never cuts one in half.
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    // Written only by the thread; it is read after wait(), which orders the write before the read.
    QString error;

protected:
    void run() override
    {
        try {
            Database db;
            db.open(mPath);
            // At most 150 transactions against 160 seeded users, so the subquery always finds a
            // user to remove.
            for (int n = 0; !stop && n < 150; ++n) {
                db.transaction([&] {
                    // Ids 1000+n*10 onward never collide with the ten seeded customers, which have
                    // ids 1 to 10.
                    addCustomers(db, 1000 + n * 10, 10);
                    db.exec(QStringLiteral("DELETE FROM Users WHERE rowid = (SELECT min(rowid) FROM Users)"));
                });
                ++commits;
                // The gap between commits keeps the writer from holding the database continuously.
                QThread::msleep(2);
            }
        } catch (const DbError &e) {
            error = e.message();
        }
    }

private:
    QString mPath;
};

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Registers the frame factories once, so showFrame can build frames by name such as
    // "frmSetting".
    void initTestCase() { registerFrames(); }

    void firstSaveMakesTheRowWithoutALogo()
    {
        SettingsScreen s;
        ModalAnswerer answers;
        for (const char *name : boxes)
            QVERIFY(s.box(name)->text().isEmpty());
        QVERIFY(!s.frame->logoField()->hasPicture());
        // The box limits are part of what is checked: 10 for the postal code, 20 for the national
        // code, 150 for the description.
        QCOMPARE(s.box("edtCOMP_Post")->maxLength(), 10);
        QCOMPARE(s.box("edtCOMP_MeliCode")->maxLength(), 20);
        QCOMPARE(s.box("edtCOMP_Description")->maxLength(), 150);

        s.type("edtCOMP_Name", QStringLiteral("سروک"));
        s.press("btnSave");
        QVERIFY(s.closes());
        QVERIFY2(answers.seen.isEmpty(), qPrintable(answers.describe()));
        QCOMPARE(count(live(), "Settings"), 1);
        // A save without a chosen picture must leave both logo columns NULL, not empty.
        QVERIFY(live().scalar(QStringLiteral("SELECT COMP_Logo IS NULL AND COMP_Logo_FileName IS NULL FROM Settings"))
                    .toBool());
        QCOMPARE(SettingsRepository(live()).load()->name, QStringLiteral("سروک"));
    }

    void savedReopenedAndSavedAgainKeepsTheLogo()
    {
        SettingsScreen s;
        ModalAnswerer answers;
        const CompanySettings typed = typedSettings();
        typeSettings(s, typed);
        chosenPicture = writeFile(s.home.path() + QStringLiteral("/logo.png"), png(120, 90));
        s.press("btnInsertImage");
        // 120×90 is scaled by 110/120, which gives a height of 82.5, truncated to 82.
        QCOMPARE(s.frame->logoField()->shownPicture().size(), QSize(110, 82)); // shrunk to fit, proportions kept
        saveShot(s.frame, QStringLiteral("settings"));
        s.press("btnSave");
        QVERIFY(s.closes());

        CompanySettings expected = typed;
        expected.logo = png(120, 90);
        expected.logoFileName = QStringLiteral("logo.png");
        QCOMPARE(SettingsRepository(live()).load(), std::optional(expected));

        // A detail the frame does not show survives its saves.
        live().exec(QStringLiteral("UPDATE Settings SET COMP_ProductListComment = ?"), {QStringLiteral("فهرست")});
        expected.productListComment = QStringLiteral("فهرست");

        s.open();
        QCOMPARE(s.box("edtCOMP_Name")->text(), typed.name);
        QCOMPARE(s.box("edtCOMP_Description")->text(), typed.description);
        QCOMPARE(s.frame->logoField()->bytes(), expected.logo);
        s.type("edtCOMP_TEL", QStringLiteral("021-77000000"));
        s.press("btnSave");
        QVERIFY(s.closes());
        expected.tel = QStringLiteral("021-77000000");
        QCOMPARE(SettingsRepository(live()).load(), std::optional(expected));
        QCOMPARE(count(live(), "Settings"), 1);

        // Back discards what was typed; a refused logo leaves the stored one in place.
        s.open();
        s.type("edtCOMP_Name", QStringLiteral("دیگر"));
        answers.answerOk();
        // 129 pixels wide is refused, though the 120-wide picture above was accepted and shrunk.
        chosenPicture = writeFile(s.home.path() + QStringLiteral("/big.png"), png(129, 40));
        s.press("btnInsertImage");
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, tooLarge);
        QCOMPARE(s.frame->logoField()->bytes(), expected.logo);
        // Closing with Back must leave the name typed above unsaved; the final compare checks
        // that.
        s.press("btnClose");
        QVERIFY(s.closes());
        QCOMPARE(SettingsRepository(live()).load(), std::optional(expected));
    }

    void saveGate_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("warning");
        // Columns: role passed to SettingsScreen, whether a row is stored, and the expected
        // warning.
        QTest::newRow("manager") << 0 << true << QString();
        QTest::newRow("member") << 1 << false << managersWarning;
        QTest::newRow("viewer") << 2 << false << viewerWarning;
    }

    // The frame closes after a save whether the gate let it through or not.
    void saveGate()
    {
        QFETCH(int, role);
        QFETCH(bool, stored);
        QFETCH(QString, warning);
        SettingsScreen s(role);
        ModalAnswerer answers;
        // A box is expected only when the save is refused; a manager's save must show none.
        if (!stored)
            answers.answerOk();
        s.type("edtCOMP_Name", QStringLiteral("سروک"));
        s.press("btnSave");
        QVERIFY(s.closes());
        QCOMPARE(count(live(), "Settings"), stored ? 1 : 0);
        QCOMPARE(answers.seen.size(), stored ? 0 : 1);
        if (!stored)
            QCOMPARE(answers.seen[0].text, warning);
    }

    void viewerMayNotChooseALogo()
    {
        // Role 2 is the viewer; the picture dialog's answer must not reach the logo field.
        SettingsScreen s(2);
        ModalAnswerer answers;
        answers.answerOk();
        chosenPicture = writeFile(s.home.path() + QStringLiteral("/logo.png"), png(20, 20));
        s.press("btnInsertImage");
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, viewerWarning);
        QVERIFY(!s.frame->logoField()->hasPicture());
    }

    // The row is replaced in one transaction: a failing insert keeps the stored details, and
    // the frame stays open with what was typed.
    void failedSaveKeepsTheStoredDetails()
    {
        SettingsScreen s;
        CompanySettings before = typedSettings();
        before.logo = png(30, 30);
        before.logoFileName = QStringLiteral("a.png");
        // The row is written directly, so loadSettings below makes the frame show it before the
        // trigger blocks inserts.
        SettingsRepository(live()).save(before);
        // Aborts every insert into Settings, so only the replacement of the row can fail, and the
        // RAISE text is expected to appear in the message.
        live().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Settings BEGIN "
                                   "SELECT RAISE(ABORT, 'refused by the test'); END"));
        s.frame->loadSettings();
        ModalAnswerer answers;
        s.type("edtCOMP_Name", QStringLiteral("نام تازه"));
        s.press("btnSave");
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].text.contains(QStringLiteral("refused by the test")));
        QVERIFY(!s.closes());
        QCOMPARE(s.box("edtCOMP_Name")->text(), QStringLiteral("نام تازه"));
        QCOMPARE(SettingsRepository(live()).load(), std::optional(before));
    }

    void backupTwiceIntoOneFolder()
    {
        SettingsScreen s;
        const QString folder = s.backupFolder();
        chosenFolder = folder;
        // Three customers go into the first backup and two more before the second, so a copy
        // holding 5 proves the second backup overwrote the single file.
        addCustomers(live(), 1, 3);
        ModalAnswerer answers;
        answers.answerOk();
        s.press("btnBackup");
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("پیام"));
        QCOMPARE(answers.seen[0].text, backupDone);
        QVERIFY(!answers.seen[0].hadAbort);
        // The box shows the folder in native separators with a trailing separator added.
        QCOMPARE(s.box("edtBackupDir")->text(), QDir::toNativeSeparators(folder + u'/'));

        addCustomers(live(), 4, 2);
        answers.answerOk();
        s.press("btnBackup");
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[1].text, backupDone);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("SarvekTaxInvoice.bak")});
        {
            Database copy;
            copy.open(DatabaseBackup::backupFilePath(folder));
            QCOMPARE(count(copy, "Customers"), 5);
        }

        // A cancelled dialog does nothing; a folder that has gone shows the box and says so.
        chosenFolder.clear();
        s.press("btnBackup");
        QCOMPARE(answers.seen.size(), 2);
        chosenFolder = folder + QStringLiteral("/gone");
        answers.answerOk();
        s.press("btnBackup");
        const QString shown = QDir::toNativeSeparators(chosenFolder + u'/');
        QCOMPARE(s.box("edtBackupDir")->text(), shown);
        QCOMPARE(answers.seen.size(), 3);
        QCOMPARE(answers.seen[2].caption, QStringLiteral("هشدار"));
        QCOMPARE(answers.seen[2].text, backupFailed + u'\n' + missingFolder.arg(isolated(shown)));
        // The failed backup must not create the missing folder.
        QVERIFY(!QFileInfo::exists(chosenFolder));
    }

    void restore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("good copy") << "good copy";
        QTest::newRow("no backup file") << "no backup file";
        QTest::newRow("not a database") << "not a database";
        QTest::newRow("another program's database") << "another program's database";
        QTest::newRow("full disk") << "full disk";
        QTest::newRow("folder gone") << "folder gone";
    }

    // Only a sound copy of this program's database replaces the live data; the lists of open
    // frames show the restored rows when they come to the front again.
    void restore()
    {
        QFETCH(QString, kind);
        // Needs a device on which every write fails for lack of space; systems without /dev/full
        // skip this row.
        if (kind == u"full disk" && !QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no always-full device");
        SettingsScreen s;
        // Closed first so the frame is reopened after the data change and loads them as they are
        // then.
        s.press("btnClose"); // opened again below, on the data as they are then
        QVERIFY(s.closes());
        const QString folder = s.backupFolder();
        // Before the backup: user "before", customers 1 to 4, and the typed settings. After it:
        // only user "after", a fifth customer, and a settings row named "changed".
        addUser(QStringLiteral("before"));
        addCustomers(live(), 1, 4);
        CompanySettings saved = typedSettings();
        SettingsRepository(live()).save(saved);
        prepareBackup(kind, folder);

        live().exec(QStringLiteral("DELETE FROM Users"));
        addUser(QStringLiteral("after"));
        addCustomers(live(), 100, 1);
        CompanySettings changed;
        changed.name = QStringLiteral("changed");
        SettingsRepository(live()).save(changed);

        // Shown before settings reopens, so it lies behind and becomes current when settings
        // closes.
        auto *users = qobject_cast<UserFrame *>(s.host.showFrame(QStringLiteral("frmUser")));
        s.open();
        chosenFolder = kind == u"folder gone" ? folder + QStringLiteral("/gone") : folder;
        // Redirects the restore's staging target to /dev/full. The destructor clears the hook even
        // when a failed QCOMPARE returns early, so later rows restore normally.
        struct FullDisk
        {
            explicit FullDisk(bool on)
            {
                if (on)
                    DatabaseBackup::setStagingTargetHook([](const QString &) { return QStringLiteral("/dev/full"); });
            }
            ~FullDisk() { DatabaseBackup::setStagingTargetHook({}); }
        } fullDisk(kind == u"full disk");
        ModalAnswerer answers;
        answers.answerOk();
        // This is the restore button, under its object name as it stands.
        s.press("AdvSmoothToggleButton1");
        QCOMPARE(answers.seen.size(), 1);
        const QString shown = QDir::toNativeSeparators(chosenFolder + u'/');
        QCOMPARE(s.box("edtRestoreDir")->text(), shown);
        QVERIFY(live().isOpen());
        // Every failing kind must leave the live database open and intact.
        QCOMPARE(live().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const bool good = kind == u"good copy";
        if (good) {
            QCOMPARE(answers.seen[0].caption, QStringLiteral("پیام"));
            QCOMPARE(answers.seen[0].text, restoreDone);
        } else if (kind == u"full disk") {
            QCOMPARE(answers.seen[0].text, restoreFailed + u'\n' + restoreDiskFull);
        } else if (kind == u"folder gone") {
            QCOMPARE(answers.seen[0].text, restoreFailed + u'\n' + missingFolder.arg(isolated(shown)));
        } else {
            // The engine's reason comes after the Persian text, set apart so the line reads
            // in its order.
            const QString text = answers.seen[0].text;
            QVERIFY2(text.startsWith(restoreFailed + u'\n' + QStringLiteral("پیام سیستم: ") + QChar(0x2068)),
                     qPrintable(text));
            QVERIFY(text.endsWith(QChar(0x2069)));
        }
        if (!good) {
            QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
            // The file name comes from the data tag with spaces replaced, for example
            // "restore-full-disk".
            saveShot(answers.seen[0], QStringLiteral("restore-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        }
        QVERIFY(!answers.seen[0].hadAbort);
        QCOMPARE(count(live(), "Customers"), good ? 4 : 5);
        QCOMPARE(s.box("edtCOMP_Name")->text(), good ? saved.name : QStringLiteral("changed"));
        // The restore must leave no staging or replaced files in the data folder, whether it
        // succeeded or not.
        QCOMPARE(QDir(AppState::instance().folders.dataBaseDir)
                     .entryList({QStringLiteral("*.restoring*"), QStringLiteral("*.replaced*")}, QDir::Files),
                 QStringList());

        s.press("btnClose");
        QVERIFY(s.closes());
        QCOMPARE(s.host.currentFrame(), users);
        QCOMPARE(users->userGrid()->model()->rowCount(), 1);
        // A good copy holds only "before"; a failed restore keeps the single "after".
        QCOMPARE(users->userGrid()->model()->cell(0, UserFrame::ColId),
                 good ? QStringLiteral("before") : QStringLiteral("after"));
    }

    // Frames left open while the data are restored show the restored data: lists read their
    // rows again (a partly read list too, from its start), an edit begun on a replaced row ends,
    // an open document is shown as restored and a new one offers the restored data's number.
    void openFramesShowTheRestoredData()
    {
        // Closed right away; it is reopened only for the restore, after the other frames are set
        // up.
        SettingsScreen s;
        s.press("btnClose");
        QVERIFY(s.closes());
        const QString folder = s.backupFolder();
        addCustomers(live(), 1, 4);
        // Invoice 1 carries a comment and customer 1; invoices 2 to 250 go to customers 1+n%4, so
        // n=2 gives 3 and n=4 gives 1.
        live().transaction([] {
            saveDocument(1, InvoiceModeCode, 1, QStringLiteral("پیش از پشتیبان"));
            for (int n = 2; n <= 250; ++n)
                saveDocument(n, InvoiceModeCode, 1 + n % 4, {});
        });
        DatabaseBackup::backup(live(), folder);

        // What happens after the backup, and goes with the restore.
        live().exec(QStringLiteral("UPDATE Customers SET CUST_Name = 'تغییر یافته' WHERE CUST_ID = 1"));
        addCustomers(live(), 100, 1);
        live().transaction([] {
            for (int n = 2; n <= 250; ++n)
                DocumentRepository(live()).remove(n, InvoiceModeCode);
            for (int n = 1001; n <= 1300; ++n)
                saveDocument(n, InvoiceModeCode, 100, {});
            for (int n = 1; n <= 5; ++n)
                saveDocument(n, PreInvoiceModeCode, 2, {});
        });
        Document changed = *DocumentRepository(live()).load(1, InvoiceModeCode);
        changed.comment = QStringLiteral("پس از پشتیبان");
        changed.customerCode = 100;
        changed.lines << changed.lines.first();
        QVERIFY(DocumentRepository(live()).save(changed).saved());

        auto *data = qobject_cast<BaseDataFrame *>(s.host.showFrame(QStringLiteral("frmBaseData")));
        QCOMPARE(data->customerGrid()->model()->rowCount(), 5);
        // Starts an edit on the fifth customer row, which the restore must end.
        data->customerGrid()->setCurrentRow(4);
        data->editCustomer();
        QVERIFY(data->isEditingCustomer());

        AppState &state = AppState::instance();
        state.searchText = QStringLiteral("مشتری");
        auto *search = qobject_cast<SearchResultFrame *>(s.host.showFrame(QStringLiteral("frmSerachResult")));
        auto *results = qobject_cast<QueryGridModel *>(search->grid()->model());
        QVERIFY(results);
        // The search grid read only its first batch, so the restore has to restart a list that was
        // part way through.
        QCOMPARE(results->rowCount(), results->batchSize()); // partly read

        state.invoiceEditorMode = EditorEdit;
        state.selectedInvoiceIndex = QStringLiteral("1");
        auto *opened = qobject_cast<InvoiceEditor *>(s.host.showFrame(QStringLiteral("frmInvoice")));
        QCOMPARE(opened->commentField()->toPlainText(), QStringLiteral("پس از پشتیبان"));
        QCOMPARE(opened->customerField(QStringLiteral("edtILST_CoName")), QStringLiteral("مشتری 100"));
        state.invoiceEditorMode = EditorNew;
        auto *fresh = qobject_cast<InvoiceEditor *>(s.host.showFrame(QStringLiteral("frmPreInvoice")));
        // Offers 6 because pre-invoices 1 to 5 exist now; the backup has none, so after the
        // restore it offers 1.
        QCOMPARE(fresh->numberField()->text(), QStringLiteral("6"));
        fresh->customerCodeField()->setText(QStringLiteral("100"));
        fresh->fillCustomer(QStringLiteral("100"));
        fresh->commentField()->setPlainText(QStringLiteral("در حال نوشتن"));
        QCOMPARE(fresh->customerField(QStringLiteral("edtILST_CoName")), QStringLiteral("مشتری 100"));

        s.open();
        chosenFolder = folder;
        ModalAnswerer answers;
        answers.answerOk();
        s.press("AdvSmoothToggleButton1");
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, restoreDone);

        // Back to customers 1 to 4, with customer 1 under its original name.
        QCOMPARE(data->customerGrid()->model()->rowCount(), 4);
        QCOMPARE(data->customerGrid()->model()->cell(0, 1), QStringLiteral("مشتری 1"));
        QVERIFY(!data->isEditingCustomer());

        // The matches are read again from the newest; reading on finds no replaced row.
        QCOMPARE(results->rowCount(), results->batchSize());
        while (results->canFetchMore({}))
            results->fetchMore({});
        // Only the 250 invoices of the copy remain; the loop below shows none of 1001 to 1300 is
        // listed.
        QCOMPARE(results->rowCount(), 250);
        for (int r = 0; r < results->rowCount(); ++r)
            QVERIFY2(results->cell(r, SearchResultFrame::ColNumber).toInt() <= 250,
                     qPrintable(results->cell(r, SearchResultFrame::ColNumber)));

        QCOMPARE(opened->commentField()->toPlainText(), QStringLiteral("پیش از پشتیبان"));
        QCOMPARE(opened->customerCodeField()->text(), QStringLiteral("1"));
        QCOMPARE(opened->customerField(QStringLiteral("edtILST_CoName")), QStringLiteral("مشتری 1"));
        QCOMPARE(opened->gridLines().size(), 2); // the stored line and the empty one after it
        QCOMPARE(fresh->numberField()->text(), QStringLiteral("1"));
        QCOMPARE(fresh->commentField()->toPlainText(), QStringLiteral("در حال نوشتن"));
        // Customer 100 is gone, so the name looked up for the typed code is empty while the typed
        // comment stays.
        QCOMPARE(fresh->customerField(QStringLiteral("edtILST_CoName")), QString()); // 100 is not restored

        // Saving the reloaded document replaces the restored one, without a conflict.
        s.press("btnClose");
        QVERIFY(s.closes());
        QCOMPARE(s.host.currentFrame(), fresh);
        // Releasing the new document brings the restored one back to the front.
        fresh->releaseFrame();
        QTRY_COMPARE(s.host.currentFrame(), opened);
        opened->commentField()->setPlainText(QStringLiteral("پس از بازیابی"));
        ModalAnswerer none;
        // Saving must not report a conflict with the row the restore replaced.
        QVERIFY(opened->saveInvoice());
        QCOMPARE(none.seen.size(), 0);
        QCOMPARE(DocumentRepository(live()).load(1, InvoiceModeCode)->comment, QStringLiteral("پس از بازیابی"));
    }

    // The copy is the database as it was at one moment, although another connection wrote
    // throughout the backup, and it restores soundly.
    void backupWhileAnotherConnectionWrites()
    {
        SettingsScreen s;
        const QString folder = s.backupFolder();
        live().transaction([] {
            // 160 users with 100 KiB photos each make about 16 MB to copy; the letter cycles
            // through a to z.
            for (int i = 0; i < 160; ++i)
                addUser(QStringLiteral("user%1").arg(i, 3, 10, QChar(u'0')), QByteArray(100 * 1024, char('a' + i % 26)));
            addCustomers(live(), 1, 10);
        });
        Writer writer(live().path());
        writer.start();
        // Starts the backup only after the writer has committed at least once.
        QVERIFY(QTest::qWaitFor([&] { return writer.commits > 0; }, 5000));
        chosenFolder = folder;
        ModalAnswerer answers;
        answers.answerOk();
        // Reads around the press: the press returns only after the backup finished and its box was
        // answered.
        const int commitsBefore = writer.commits;
        s.press("btnBackup");
        const int commitsAfter = writer.commits;
        writer.stop = true;
        writer.wait();
        QVERIFY2(writer.error.isEmpty(), qPrintable(writer.error));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, backupDone);
        QVERIFY2(commitsAfter > commitsBefore, "the writer made no change while the backup ran");
        const int customersAtEnd = count(live(), "Customers");

        answers.answerOk();
        s.press("AdvSmoothToggleButton1");
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[1].text, restoreDone);
        QCOMPARE(live().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const int customers = count(live(), "Customers");
        const int users = count(live(), "Users");
        // Each commit adds ten customers and removes one user. A snapshot after 7 commits has 80
        // customers and 153 users: (80-10)/10 = 7 = 160-153. The remainder check below makes the
        // division exact.
        QCOMPARE((customers - 10) / 10, 160 - users);
        QCOMPARE(customers % 10, 0);
        // The backup started after commitsBefore commits, and the live data had more commits by
        // the end than the copy holds.
        QVERIFY(customers >= 10 + commitsBefore * 10);
        QVERIFY(customers < customersAtEnd);
        // No restored photo is shorter than written, so no blob came back cut or NULL.
        QCOMPARE(live().scalar(QStringLiteral("SELECT min(length(USER_Photo)) FROM Users")).toInt(), 100 * 1024);
    }
};

// Creates the application object the widgets need and runs every private slot in declaration
// order.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
