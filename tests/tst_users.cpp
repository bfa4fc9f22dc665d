/*
 * Drives the users frame the way a person would, through a content area sized like the main
 * window. It types into named boxes, presses named buttons and answers question boxes through
 * ModalAnswerer, then checks the grid, the labels and the Users table. The anonymous namespace
 * holds the expected texts, helpers that make PNG bytes and files, a direct row seeder, and
 * UsersScreen. UsersScreen signs in, opens the frame by name and installs a picture chooser that
 * returns chosenPicture. Sign-in checks go through UserRepository against the database held by
 * AppState.
 */
#include "appstate.h"
#include "framehost.h"
#include "frameregistry.h"
#include "grid.h"
#include "gridmodel.h"
#include "guitest.h"
#include "ksbutton.h"
#include "loginpanel.h"
#include "loginwindow.h"
#include "passwords.h"
#include "picturefield.h"
#include "picturefile.h"
#include "userframe.h"
#include "userrepository.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// Warning texts the frame must show word for word; the tests compare them exactly with the text
// ModalAnswerer records.
const QString idMissing = QStringLiteral("نام کاربری درج نشده است. نام کاربری را درج خواهید کرد؟");
const QString idTaken = QStringLiteral("کاربری با همین نام وجود دارد. آیا مایل به تغییر نام کاربردی هستید؟");
const QString passwordsDiffer = QStringLiteral("رمز عبور و تکرار آن باید برابر باشد. آیا رمز عبور را اصلاح می کنید؟");
const QString deleteQuestion =
    QStringLiteral("با حذف کاربر کلیه دست یابی های کاربر از بین خواهد رفت. آیا مطمئن هستید؟");
const QString tooLarge = QStringLiteral("اندازه یا حجم تصویر بیشتر از استاندارد می باشد.");
const QString viewerWarning = QStringLiteral("شما به عنوان کاربر بیننده حق هیچگونه تغییرات در سیستم را ندارید.");
// Colour a field's label takes after its check refuses the input and the question is answered yes.
const QColor maroon(0x80, 0x00, 0x00);

Database &live()
{
    // The one database the seeders and signsIn read and write; the frame lists what they write
    // once it reloads.
    return AppState::instance().database;
}

// Encodes a filled image as PNG in memory. Tests compare stored bytes with a fresh call using the
// same arguments, so they rely on the encoder giving identical bytes for identical input.
QByteArray png(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A file that cannot be written aborts the whole run with qFatal rather than failing one test.
    // The path is returned so it can be assigned straight to chosenPicture.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The file the picture dialog answers with.
QString chosenPicture;
// Installed as the picture field's chooser in place of a file dialog; each test sets chosenPicture
// before pressing the picture button.
QString answerPictureDialog(QWidget *)
{
    return chosenPicture;
}

void seedUser(const QString &id, const QString &password, const QString &role, const QByteArray &photo = {})
{
    // Writes the row directly, bypassing the frame and its checks, so the frame must reload before
    // it lists it. USER_No is always 7, and the email and name derive from the id. Without a
    // photo, both the file name and a typed null blob are stored.
    live().exec(QStringLiteral("INSERT INTO Users (USER_No, USER_ID, USER_Email, USER_Name, USER_Family, USER_Password, "
                               "USER_Roll, USER_Photo_FileName, USER_Photo) VALUES (7, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, id + QStringLiteral("@example.com"), QStringLiteral("نام ") + id, QStringLiteral("خانواده"),
                 hashPassword(password), role, photo.isEmpty() ? QString() : id + QStringLiteral(".png"),
                 photo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(photo)});
}

// The users frame in a content area of the main window's size, opened by name as the menu does.
struct UsersScreen
{
    // role is the signed-in user's role; 0 is the default, and the viewer test passes 2.
    explicit UsersScreen(int role = 0)
    {
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), role);
        host.resize(1356, 560);
        host.show();
        // The frame only exists once showFrame returns, so the chooser is installed after it; a
        // window that never shows only warns.
        frame = qobject_cast<UserFrame *>(host.showFrame(QStringLiteral("frmUser")));
        if (!QTest::qWaitForWindowExposed(&host))
            qWarning("the content area did not show");
        frame->pictureField()->setChooser(answerPictureDialog);
    }

    template<class T = QLineEdit>
    T *widget(const char *name) const
    {
        // A missing widget stops the run, since every later step would dereference it.
        T *w = frame->findChild<T *>(QLatin1StringView(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    void type(const char *box, const QString &text) const
    {
        QLineEdit *edit = widget(box);
        edit->clear();
        edit->setFocus();
        // The test keyboard types Latin letters only; other scripts arrive as input.
        for (const QChar c : text) {
            // For example, "sara" arrives as four key clicks, while "سارا" is inserted one
            // character at a time.
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                edit->insert(c);
        }
    }
    void press(const char *button) const { click(widget<KsButton>(button)); }
    void fill(const QString &id, const QString &password, const QString &repeat) const
    {
        type("edtUSER_ID", id);
        type("edtUSER_Password", password);
        type("edtUSER_RePassword", repeat);
    }
    // Returns -1 when the id is not listed; the id column is compared as shown, not folded.
    int rowOf(const QString &id) const
    {
        GridModel *model = frame->userGrid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->cell(row, UserFrame::ColId) == id)
                return row;
        return -1;
    }
    void select(const QString &id) const { frame->userGrid()->setCurrentRow(rowOf(id)); }
    QStringList listedIds() const
    {
        QStringList ids;
        for (int row = 0; row < frame->userGrid()->model()->rowCount(); ++row)
            ids << frame->userGrid()->model()->cell(row, UserFrame::ColId);
        return ids;
    }

    // home is declared first, so it outlives host and the frame when the screen is destroyed.
    TestHome home;
    FrameHost host;
    UserFrame *frame = nullptr;
};

QColor labelColor(QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// Bitwise reflected CRC-32 with the polynomial PNG uses, so the huge-picture test can write a
// valid chunk checksum.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only when a 1 bit is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

bool signsIn(const QString &id, const QString &password)
{
    // A fresh repository on each call reads the table as it is at that moment.
    return UserRepository(live()).findForSignIn(id, password).has_value();
}

} // namespace

class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    // Frames must be registered before any test opens one by name.
    void initTestCase() { registerFrames(); }

    void addsAUserWithPicture()
    {
        UsersScreen s;
        ModalAnswerer answers;
        chosenPicture = writeFile(s.home.path() + QStringLiteral("/sara.png"), png(40, 30));
        s.fill(QStringLiteral("sara"), QStringLiteral("Pa ss"), QStringLiteral("Pa ss"));
        s.type("edtUSER_Email", QStringLiteral("sara@example.com"));
        s.type("edtUSER_Name", QStringLiteral("سارا"));
        s.type("edtUSER_Family", QStringLiteral("احمدی"));
        s.widget<QComboBox>("cmbUSER_Roll")->setCurrentIndex(1);
        s.press("btnInsertImage");
        s.press("btnSave");
        // No warning may appear for valid input; describe lists any that did.
        QVERIFY2(answers.seen.isEmpty(), qPrintable(answers.describe()));

        const int row = s.rowOf(QStringLiteral("sara"));
        QVERIFY(row >= 0);
        GridModel *model = s.frame->userGrid()->model();
        QCOMPARE(model->row(row).mid(UserFrame::ColId, 4),
                 (QStringList{QStringLiteral("sara"), QStringLiteral("sara@example.com"), QStringLiteral("سارا"),
                              QStringLiteral("احمدی")}));
        QCOMPARE(model->cell(row, UserFrame::ColRoleName), QStringLiteral("کاربر"));
        QCOMPARE(model->picture(row, UserFrame::ColPhoto).size(), QSize(40, 30));

        QSqlQuery q = live().exec(QStringLiteral(
            "SELECT USER_Password, USER_Roll, USER_Photo_FileName, USER_Photo, USER_No FROM Users WHERE USER_ID = 'sara'"));
        QVERIFY(q.next());
        // The password is stored as an Argon2id hash, not as typed.
        QVERIFY(q.value(0).toString().startsWith(QStringLiteral("$argon2id$")));
        // Combo index 1 is stored as the role text "1".
        QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("sara.png"));
        QCOMPARE(q.value(3).toByteArray(), png(40, 30));
        // The first user on an empty table gets USER_No 1, and the next one 2.
        QCOMPARE(q.value(4).toInt(), 1);
        // Sign-in folds the identifier, so SARA works. The password is compared exactly with its
        // inner blank, so a doubled blank fails.
        QVERIFY(signsIn(QStringLiteral("SARA"), QStringLiteral("Pa ss")));
        QVERIFY(!signsIn(QStringLiteral("sara"), QStringLiteral("Pa  ss")));

        // The panel is ready for the next user; a user without a picture has no picture stored.
        for (const char *box : {"edtUSER_ID", "edtUSER_Email", "edtUSER_Password", "edtUSER_RePassword"})
            QVERIFY(s.widget(box)->text().isEmpty());
        QVERIFY(!s.frame->pictureField()->hasPicture());
        // After a save, the identifier label is plain grey, not the refusal colour.
        QCOMPARE(labelColor(s.widget<QLabel>("lblUSER_ID")), QColor(0x80, 0x80, 0x80));
        s.fill(QStringLiteral("reza"), QStringLiteral("x"), QStringLiteral("x"));
        s.press("btnSave");
        QCOMPARE(s.listedIds(), (QStringList{QStringLiteral("reza"), QStringLiteral("sara")}));
        QVERIFY(live().scalar(QStringLiteral("SELECT USER_Photo IS NULL AND USER_Photo_FileName IS NULL FROM Users "
                                             "WHERE USER_ID = 'reza'"))
                    .toBool());
        // A user without a photo shows the built-in 80-pixel avatar in the grid.
        QCOMPARE(s.frame->userGrid()->model()->picture(s.rowOf(QStringLiteral("reza")), UserFrame::ColPhoto).toImage(),
                 UserFrame::defaultAvatar(80).toImage());
        QCOMPARE(live().scalar(QStringLiteral("SELECT USER_No FROM Users WHERE USER_ID = 'reza'")).toInt(), 2);
        QTest::qWait(20); // let the layouts settle before the picture is taken
        saveShot(s.frame, QStringLiteral("users"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("maroonLabel");
        QTest::addColumn<QString>("emptiedBox");
        // Each row holds the typed id, password and repeat, the expected question, the label
        // turned maroon and the box emptied after answering yes. The id rows match the seeded
        // "nima" only after folding case, blanks and invisible marks.
        QTest::newRow("no identifier") << "" << "pw" << "pw" << idMissing << "lblUSER_ID" << "edtUSER_ID";
        QTest::newRow("same identifier") << "nima" << "pw" << "pw" << idTaken << "lblUSER_ID" << "edtUSER_ID";
        QTest::newRow("other case and blanks") << " NIMA " << "pw" << "pw" << idTaken << "lblUSER_ID" << "edtUSER_ID";
        QTest::newRow("invisible marks") << "ni\u200Cm\u200Da\u200F" << "pw" << "pw" << idTaken << "lblUSER_ID"
                                         << "edtUSER_ID";
        // Case and a trailing blank both count as a mismatch. The maroon label and the emptied box
        // belong to different fields, as these rows show.
        QTest::newRow("passwords differ in case") << "ali" << "Secret" << "secret" << passwordsDiffer
                                                  << "lblUSER_Password" << "edtUSER_RePassword";
        QTest::newRow("extra blank") << "ali" << "secret" << "secret " << passwordsDiffer << "lblUSER_RePassword"
                                     << "edtUSER_Password";
        // An empty password is refused with the mismatch question as well.
        QTest::newRow("no password") << "ali" << "" << "" << passwordsDiffer << "lblUSER_Password"
                                     << "edtUSER_RePassword";
    }

    // Each check refuses with its question; "yes" marks the label and empties the box, and
    // nothing is written.
    void refusals()
    {
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QFETCH(QString, maroonLabel);
        QFETCH(QString, emptiedBox);
        UsersScreen s;
        // Seeded after the frame opened, so loadUsers is needed before the name can collide.
        seedUser(QStringLiteral("nima"), QStringLiteral("pw"), QStringLiteral("0"));
        s.frame->loadUsers();
        ModalAnswerer answers;
        // Answers the single question with yes.
        answers.answerOk();
        s.fill(id, password, repeat);
        s.press("btnSave");
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
        QCOMPARE(answers.seen[0].text, message);
        // hadAbort records that the question also offered a no button.
        QVERIFY(answers.seen[0].hadAbort);
        QCOMPARE(labelColor(s.frame->findChild<QLabel *>(maroonLabel)), maroon);
        QVERIFY(s.frame->findChild<QLineEdit *>(emptiedBox)->text().isEmpty());
        QCOMPARE(UserRepository(live()).count(), 1);
        QVERIFY(!s.frame->isEditing());
    }

    // Answering "no" leaves the boxes as typed.
    void refusalAnsweredNoKeepsTheTyping()
    {
        UsersScreen s;
        ModalAnswerer answers;
        answers.answerAbort();
        s.fill(QStringLiteral("ali"), QStringLiteral("a"), QStringLiteral("b"));
        s.press("btnSave");
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(s.widget("edtUSER_Password")->text(), QStringLiteral("a"));
        // Answering no leaves the password label at its normal dark grey.
        QCOMPARE(labelColor(s.widget<QLabel>("lblUSER_Password")), QColor(0x4B, 0x4B, 0x4B));
        QCOMPARE(UserRepository(live()).count(), 0);
    }

    void editChangesIdentifierAndKeepsPasswordAndPicture()
    {
        UsersScreen s;
        seedUser(QStringLiteral("admin"), QStringLiteral("root"), QStringLiteral("0"));
        seedUser(QStringLiteral("mina"), QStringLiteral("old pw"), QStringLiteral("2"), png(64, 64, Qt::blue));
        s.frame->loadUsers();
        ModalAnswerer answers;

        s.select(QStringLiteral("mina"));
        s.press("btnEdit");
        QVERIFY(s.frame->isEditing());
        QCOMPARE(s.widget("edtUSER_ID")->text(), QStringLiteral("mina"));
        QCOMPARE(s.widget("edtUSER_Email")->text(), QStringLiteral("mina@example.com"));
        QVERIFY(s.widget("edtUSER_Password")->text().isEmpty());
        QVERIFY(s.widget("edtUSER_RePassword")->text().isEmpty());
        // The combo index follows the stored role text "2".
        QCOMPARE(s.widget<QComboBox>("cmbUSER_Roll")->currentIndex(), 2);
        QCOMPARE(s.widget<KsButton>("btnSave")->caption(), QStringLiteral("بروزرسانی کاربر"));
        QCOMPARE(s.frame->pictureField()->shownPicture().size(), QSize(64, 64));
        saveShot(s.frame, QStringLiteral("users-editing"));

        // In update mode the identifier may become one that exists: both rows stay.
        s.type("edtUSER_ID", QStringLiteral("Admin"));
        // "Admin" differs from the stored "admin" only in case, so it folds to the same
        // identifier.
        s.press("btnSave");
        QVERIFY2(answers.seen.isEmpty(), qPrintable(answers.describe()));
        QVERIFY(!s.frame->isEditing());
        QCOMPARE(s.widget<KsButton>("btnSave")->caption(), QStringLiteral("ذخیره کاربر جدید"));
        QCOMPARE(UserRepository(live()).count(), 2);
        QVERIFY(!signsIn(QStringLiteral("mina"), QStringLiteral("old pw")));
        // Both rows now fold to admin, and sign-in tells them apart by password: old pw reaches
        // the renamed row, root the other.
        QVERIFY(signsIn(QStringLiteral("admin"), QStringLiteral("old pw")));
        QVERIFY(signsIn(QStringLiteral("admin"), QStringLiteral("root")));
        QCOMPARE(live().scalar(QStringLiteral("SELECT USER_Photo FROM Users WHERE USER_ID = 'Admin'")).toByteArray(),
                 png(64, 64, Qt::blue));
        // Editing keeps the seeded row's USER_No of 7.
        QCOMPARE(live().scalar(QStringLiteral("SELECT USER_No FROM Users WHERE USER_ID = 'Admin'")).toInt(), 7);

        // Typing a new password twice replaces it; the other "admin" is untouched.
        s.select(QStringLiteral("Admin"));
        s.press("btnEdit");
        s.fill(QStringLiteral("Admin"), QStringLiteral("new pw"), QStringLiteral("new pw"));
        s.press("btnSave");
        QVERIFY(!signsIn(QStringLiteral("admin"), QStringLiteral("old pw")));
        QVERIFY(signsIn(QStringLiteral("admin"), QStringLiteral("new pw")));
        QVERIFY(signsIn(QStringLiteral("admin"), QStringLiteral("root")));

        // Only one of the two boxes typed is a mismatch, not a kept password.
        s.select(QStringLiteral("Admin"));
        s.press("btnEdit");
        answers.answerOk();
        s.type("edtUSER_Password", QStringLiteral("third"));
        s.press("btnSave");
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, passwordsDiffer);
        // The refusal keeps the frame in update mode, and the stored password stays as before.
        QVERIFY(s.frame->isEditing());
        QVERIFY(signsIn(QStringLiteral("admin"), QStringLiteral("new pw")));
    }

    // A failing update leaves the stored user exactly as it was and the panel as typed.
    void failedUpdateKeepsTheStoredUser()
    {
        UsersScreen s;
        seedUser(QStringLiteral("mina"), QStringLiteral("pw"), QStringLiteral("1"), png(10, 10));
        // The trigger makes every UPDATE on Users fail with its message, which the frame must pass
        // on in its warning.
        live().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Users BEGIN "
                                   "SELECT RAISE(ABORT, 'refused by the test'); END"));
        s.frame->loadUsers();
        ModalAnswerer answers;
        s.select(QStringLiteral("mina"));
        s.press("btnEdit");
        s.fill(QStringLiteral("maryam"), QStringLiteral("other"), QStringLiteral("other"));
        s.press("btnSave");
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].text.contains(QStringLiteral("refused by the test")));
        QVERIFY(s.frame->isEditing());
        QCOMPARE(s.widget("edtUSER_ID")->text(), QStringLiteral("maryam"));
        QVERIFY(signsIn(QStringLiteral("mina"), QStringLiteral("pw")));
        QCOMPARE(live().scalar(QStringLiteral("SELECT USER_Photo FROM Users")).toByteArray(), png(10, 10));
        QCOMPARE(s.listedIds(), QStringList{QStringLiteral("mina")});
    }

    void pictureBounds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("128 x 128") << png(128, 128) << true;
        QTest::newRow("129 wide") << png(129, 128) << false;
        QTest::newRow("129 high") << png(128, 129) << false;
        // The same small picture padded after its end to the byte bound and one past it.
        const QByteArray small = png(16, 16);
        // Zeros appended after the PNG's end still decode. So 102400 bytes is accepted, and one
        // byte more is refused for size alone.
        QTest::newRow("102400 bytes") << small + QByteArray(102400 - small.size(), '\0') << true;
        QTest::newRow("102401 bytes") << small + QByteArray(102401 - small.size(), '\0') << false;
        // Text that starts like a picture must not decode.
        QTest::newRow("not a picture") << QByteArray("GIF89a but only text follows\n").repeated(10) << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }

    void pictureBounds()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, accepted);
        UsersScreen s;
        const QByteArray before = png(8, 8, Qt::green);
        // A picture already set must survive a refused choice.
        s.frame->pictureField()->setPicture(before, QStringLiteral("before.png"));
        ModalAnswerer answers;
        chosenPicture = writeFile(s.home.path() + QStringLiteral("/chosen.img"), file);
        s.press("btnInsertImage");
        if (accepted) {
            QVERIFY2(answers.seen.isEmpty(), qPrintable(answers.describe()));
            QCOMPARE(s.frame->pictureField()->bytes(), file);
            // Only the chosen file's name is kept, not its directory.
            QCOMPARE(s.frame->pictureField()->fileName(), QStringLiteral("chosen.img"));
        } else {
            QCOMPARE(answers.seen.size(), 1);
            QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
            // Every refusal here, whether for size, dimensions, undecodable data or an empty file,
            // uses the same message and offers no abort.
            QCOMPARE(answers.seen[0].text, tooLarge);
            QVERIFY(!answers.seen[0].hadAbort);
            QCOMPARE(s.frame->pictureField()->bytes(), before);
            QCOMPARE(s.frame->pictureField()->shownPicture().size(), QSize(8, 8));
        }
    }

    void pictureThatClaimsAHugeSizeIsRefusedUnread()
    {
        QTemporaryDir dir;
        // A small PNG whose header announces 60000 x 60000 pixels.
        QByteArray header = png(1, 1);
        // Big-endian 60000 (0xEA60) for the width and the height of the IHDR chunk, whose data
        // begin at byte 16.
        const char side[4] = {0, 0, char(0xEA), 0x60};
        header.replace(16, 4, side, 4);
        header.replace(20, 4, side, 4);
        // The CRC covers the 4-byte chunk type and 13 data bytes, bytes 12 to 28, and is stored
        // right after them at 29, so the header stays well formed.
        const quint32 crc = crc32(header.mid(12, 17));
        const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        header.replace(29, 4, crcBytes, 4);
        QVERIFY(header.size() < 1000);
        const PictureFile p = PictureFile::read(writeFile(dir.filePath(QStringLiteral("huge.png")), header));
        // The verdict comes from the header alone: the announced size is reported and no bytes are
        // kept.
        QCOMPARE(p.verdict, PictureFile::Verdict::TooLarge);
        QCOMPARE(p.size, QSize(60000, 60000));
        QVERIFY(p.bytes.isEmpty());
        // A file that does not exist is Unreadable, not TooLarge.
        QCOMPARE(PictureFile::read(dir.filePath(QStringLiteral("missing.png"))).verdict,
                 PictureFile::Verdict::Unreadable);
    }

    void viewersMeetTheGate_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("edit") << "btnEdit";
        QTest::newRow("delete") << "btnDelete";
        QTest::newRow("picture") << "btnInsertImage";
    }

    void viewersMeetTheGate()
    {
        QFETCH(QString, button);
        // Role 2 signs in as a viewer.
        UsersScreen s(2);
        seedUser(QStringLiteral("nima"), QStringLiteral("pw"), QStringLiteral("0"));
        s.frame->loadUsers();
        chosenPicture = writeFile(s.home.path() + QStringLiteral("/p.png"), png(5, 5));
        ModalAnswerer answers;
        answers.answerOk();
        // Each gated button warns once and then does nothing: the frame does not start editing,
        // takes no picture and removes no row.
        click(s.frame->findChild<KsButton *>(button));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, viewerWarning);
        QVERIFY(!s.frame->isEditing());
        QVERIFY(!s.frame->pictureField()->hasPicture());
        QCOMPARE(UserRepository(live()).count(), 1);
    }

    void deletingEveryUserMakesTheNextSignInAFirstAdministrator()
    {
        UsersScreen s;
        seedUser(QStringLiteral("admin"), QStringLiteral("root"), QStringLiteral("0"));
        seedUser(QStringLiteral("mina"), QStringLiteral("pw"), QStringLiteral("1"));
        s.frame->loadUsers();
        {
            ModalAnswerer answers;
            s.select(QStringLiteral("mina"));
            s.press("btnEdit");
            // The first delete question is answered no, and both users stay.
            answers.answerAbort();
            s.press("btnDelete");
            QCOMPARE(s.listedIds().size(), 2);
            // Two yes answers for the next two delete questions.
            answers.answerOk().answerOk();
            s.press("btnDelete"); // mina, the one loaded for editing
            QVERIFY(!s.frame->isEditing());
            QCOMPARE(s.listedIds(), QStringList{QStringLiteral("admin")});
            s.select(QStringLiteral("admin")); // the signed-in user may delete himself
            s.press("btnDelete");
            // Three questions were asked in all, the first being the one answered no.
            QCOMPARE(answers.seen.size(), 3);
            QCOMPARE(answers.seen[0].text, deleteQuestion);
            QVERIFY(answers.seen[0].hadAbort);
            QVERIFY(s.listedIds().isEmpty());
            QCOMPARE(UserRepository(live()).count(), 0);
        }
        // Closing the shared database leaves the login window to open it again, now with an empty
        // Users table.
        live().close();

        ModalAnswerer answers;
        answers.answerOk();
        LoginWindow w;
        w.show();
        w.panel()->userId->setText(QStringLiteral("newboss"));
        w.panel()->password->setText(QStringLiteral("pw2"));
        click(w.panel()->loginButton);
        // With no users stored, any identifier and password sign in and become the first
        // administrator, role 0, greeted with a welcome message.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("خوش آمدید!"));
        QCOMPARE(AppState::instance().currentUserRole, 0);
        QVERIFY(signsIn(QStringLiteral("newboss"), QStringLiteral("pw2")));
    }

    // Coming back to the front, the frame lists what is stored now.
    void listFollowsTheTableWhenShownAgain()
    {
        UsersScreen s;
        QVERIFY(s.listedIds().isEmpty());
        // Showing another frame and then this one again reloads the list from the table.
        s.host.showFrame(QStringLiteral("frmAbout"));
        seedUser(QStringLiteral("late"), QStringLiteral("pw"), QStringLiteral("9"));
        s.host.showFrame(QStringLiteral("frmUser"));
        QCOMPARE(s.listedIds(), QStringList{QStringLiteral("late")});
        // A role the program does not know is shown as stored and loads as a viewer.
        QCOMPARE(s.frame->userGrid()->model()->cell(0, UserFrame::ColRoleName), QStringLiteral("9"));
        ModalAnswerer answers;
        s.press("btnEdit");
        // The unknown role loads as combo index 2, the same index the viewer test uses.
        QCOMPARE(s.widget<QComboBox>("cmbUSER_Roll")->currentIndex(), 2);
    }
};

QTEST_MAIN(TestUsers)
#include "tst_users.moc"
