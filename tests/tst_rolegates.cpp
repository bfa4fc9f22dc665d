/*
 * Checks that each data-changing action is refused for users whose role forbids it. Two cases are
 * covered: a frame left open when another user signs in, and a frame whose user's role is lowered
 * while it stays open. Each action is a named lambda that drives widgets as a person would, and
 * openFor opens the frame that name belongs to. snapshot renders the whole database as text, so an
 * equal snapshot before and after proves nothing was written. The folder and picture dialogs are
 * replaced by counting choosers, and ModalAnswerer records which warning, if any, a refusal
 * raised.
 */
#include "appstate.h"
#include "articlerepository.h"
#include "basedataframe.h"
#include "customerrepository.h"
#include "databasebackup.h"
#include "documentregister.h"
#include "documentrepository.h"
#include "frame.h"
#include "framehost.h"
#include "frameregistry.h"
#include "grid.h"
#include "gridmodel.h"
#include "guitest.h"
#include "homeframe.h"
#include "invoiceeditor.h"
#include "ksbutton.h"
#include "mainwindow.h"
#include "passwords.h"
#include "picturefield.h"
#include "schema.h"
#include "searchresultframe.h"
#include "settingsframe.h"
#include "settingsrepository.h"
#include "userframe.h"
#include "userrepository.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// The exact texts the tests expect in the warning box: the first for a viewer's attempt at any
// change, the second for a non-manager's attempt at settings, backup or restore.
const QString viewerWarning = QStringLiteral("شما به عنوان کاربر بیننده حق هیچگونه تغییرات در سیستم را ندارید.");
const QString managersWarning = QStringLiteral("گزینه تنظیمات فقط برای مدیران سیستم قابل دسترسی می باشد.");

Database &db()
{
    return AppState::instance().database;
}

// Every row of every table as text: two snapshots are equal exactly when nothing changed.
QString snapshot()
{
    QStringList rows;
    for (const Table &t : schema::tables()) {
        // ORDER BY rowid fixes the row order, so two snapshots of the same content always produce
        // the same text.
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1StringView(t.name)));
        while (q.next()) {
            QStringList cells{QLatin1StringView(t.name)};
            for (int c = 0; c < q.record().count(); ++c) {
                const QVariant v = q.value(c);
                // Blob values are turned into hex so binary columns become comparable text like
                // every other cell.
                cells << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                              : v.toString());
            }
            rows << cells.join(u'|');
        }
    }
    return rows.join(u'\n');
}

// Gives every edit, delete and convert action something to work on: an administrator, customer 1,
// article 1 priced 1000, company settings, and an invoice and a pre-invoice that both carry number
// 4, the number openFor selects for the convert case.
void seed()
{
    UserRepository users(db());
    users.createFirstAdministrator(QStringLiteral("admin"), QStringLiteral("secret"));
    Customer c;
    c.id = 1;
    c.name = QStringLiteral("مشتری آلفا");
    CustomerRepository(db()).add(c);
    Article a;
    a.code = 1;
    a.name = QStringLiteral("کالا");
    a.hasPrice = true;
    a.price = 1000;
    ArticleRepository(db()).add(a);
    for (const QString &mode : {InvoiceModeCode, PreInvoiceModeCode}) {
        Document d;
        d.number = 4;
        d.mode = mode;
        d.customerCode = 1;
        d.date = QStringLiteral("1403/02/02");
        d.taxPercent = 9;
        d.sellMode = QStringLiteral("0");
        d.lines << DocumentLine{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("کالا"), QStringLiteral("2"),
                                QString(), QStringLiteral("1000"), QStringLiteral("0")};
        DocumentRepository(db()).save(d);
    }
    CompanySettings s;
    s.name = QStringLiteral("شرکت نمونه");
    SettingsRepository(db()).save(s);
}

// A backup of the live database in `folder` that carries an administrator of its own.
void plantBackup(const QString &folder)
{
    // The backup file gets a user row 9 that the live database lacks, so a restore that went
    // through would change Users and therefore the snapshot.
    DatabaseBackup::backup(db(), folder);
    const QString name = QStringLiteral("planted");
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        file.setDatabaseName(DatabaseBackup::backupFilePath(folder));
        // Inside this void helper, a failing QVERIFY returns only from plantBackup; the calling
        // test keeps running.
        QVERIFY(file.open());
        QSqlQuery q(file);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Users (USER_No, USER_ID, USER_Password, USER_Roll) "
                                      "VALUES (9, 'planted', '%1', '0')")
                           .arg(hashPassword(QStringLiteral("x")))));
        file.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Shared by answerFolder and the restore action; each test points it at its own temporary
// directory before any action runs.
QString chosenFolder;
int folderQuestions = 0;
// Stands in for the folder dialog; a non-zero count shows a refused action still reached the
// dialog.
QString answerFolder(QWidget *)
{
    ++folderQuestions;
    return chosenFolder;
}

int pictureQuestions = 0;
// Stands in for the picture dialog and answers as if cancelled; the count shows whether the dialog
// was reached.
QString answerPicture(QWidget *)
{
    ++pictureQuestions;
    return {};
}

// qFatal stops the whole run when a widget name is not found, so a renamed widget fails at once
// instead of through a null pointer.
template<class T = KsButton>
T *child(QWidget *frame, const char *name)
{
    T *w = frame->findChild<T *>(QLatin1StringView(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

void typeInto(QWidget *frame, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(frame, name);
    edit->setFocus();
    edit->setText(text);
}

// What a user does on one frame to change the data, the way a person would.
using Action = std::function<void(Frame *frame)>;

// Built once on first use; the keys are the action names that the data functions pass and that
// openFor matches.
const QHash<QString, Action> &actions()
{
    static const QHash<QString, Action> list{
        {QStringLiteral("add user"),
         [](Frame *f) {
             // All three fields are filled, so a save that got past the role check would have a
             // complete user to write.
             typeInto(f, "edtUSER_ID", QStringLiteral("intruder"));
             typeInto(f, "edtUSER_Password", QStringLiteral("pw"));
             typeInto(f, "edtUSER_RePassword", QStringLiteral("pw"));
             click(child(f, "btnSave"));
         }},
        {QStringLiteral("edit user"), [](Frame *f) { click(child(f, "btnEdit")); }},
        {QStringLiteral("delete user"), [](Frame *f) { click(child(f, "btnDelete")); }},
        {QStringLiteral("user picture"),
         [](Frame *f) {
             // The chooser is swapped in before the click, so reaching the dialog only bumps
             // pictureQuestions instead of opening a real dialog.
             static_cast<UserFrame *>(f)->pictureField()->setChooser(answerPicture);
             click(static_cast<UserFrame *>(f)->pictureField()->addButton());
         }},
        {QStringLiteral("save settings"),
         [](Frame *f) {
             typeInto(f, "edtCOMP_Name", QStringLiteral("شرکت دیگر"));
             click(child(f, "btnSave"));
         }},
        {QStringLiteral("settings logo"),
         [](Frame *f) {
             static_cast<SettingsFrame *>(f)->logoField()->setChooser(answerPicture);
             click(static_cast<SettingsFrame *>(f)->logoField()->addButton());
         }},
        {QStringLiteral("backup"),
         [](Frame *f) {
             static_cast<SettingsFrame *>(f)->setFolderChooser(answerFolder);
             click(child(f, "btnBackup"));
         }},
        {QStringLiteral("restore"),
         [](Frame *f) {
             // The planted backup must exist in chosenFolder before the click for a completed
             // restore to be visible in the snapshot.
             plantBackup(chosenFolder);
             static_cast<SettingsFrame *>(f)->setFolderChooser(answerFolder);
             click(child(f, "AdvSmoothToggleButton1"));
         }},
        {QStringLiteral("new invoice"),
         [](Frame *f) {
             click(child(f, "btnInvoiceAdd"));
             // Whatever opened, a person would fill it and save.
             if (auto *editor = qobject_cast<InvoiceEditor *>(f->host()->currentFrame())) {
                 editor->customerCodeField()->setText(QStringLiteral("1"));
                 click(editor->saveButton());
             }
         }},
        {QStringLiteral("edit invoice"), [](Frame *f) { click(child(f, "btnInvoiceEdit")); }},
        {QStringLiteral("delete invoice"), [](Frame *f) { click(child(f, "btnInvoiceDelete")); }},
        {QStringLiteral("save invoice"), [](Frame *f) { click(static_cast<InvoiceEditor *>(f)->saveButton()); }},
        {QStringLiteral("convert"), [](Frame *f) { click(static_cast<InvoiceEditor *>(f)->convertButton()); }},
        {QStringLiteral("add customer"),
         [](Frame *f) {
             typeInto(f, "edtCUST_ID", QStringLiteral("77"));
             click(child(f, "btnCustomerAdd"));
         }},
        {QStringLiteral("edit customer"), [](Frame *f) { click(child(f, "btnCustomerEdit")); }},
        {QStringLiteral("delete customer"), [](Frame *f) { click(child(f, "btnCustomerDelete")); }},
        {QStringLiteral("add product"),
         [](Frame *f) {
             // Product buttons sit on another tab of the base-data frame, so the tab is made
             // current before its widgets are used.
             static_cast<BaseDataFrame *>(f)->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);
             typeInto(f, "edtARTC_Code", QStringLiteral("77"));
             click(child(f, "btnProductAdd"));
         }},
        {QStringLiteral("edit product"),
         [](Frame *f) {
             static_cast<BaseDataFrame *>(f)->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);
             click(child(f, "btnProductEdit"));
         }},
        {QStringLiteral("delete product"),
         [](Frame *f) {
             static_cast<BaseDataFrame *>(f)->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);
             click(child(f, "btnProductDelete"));
         }},
    };
    return list;
}

// The frame an action runs on, opened the way the program opens it.
Frame *openFor(FrameHost *host, const QString &action)
{
    // The order of the checks matters: "user" is tested first so that "user picture" goes to
    // frmUser. Names that match nothing, such as new, edit and delete invoice, fall through to the
    // invoices register.
    AppState &state = AppState::instance();
    if (action.contains(u"user"))
        return host->showFrame(QStringLiteral("frmUser"));
    if (action.contains(u"settings") || action == u"backup" || action == u"restore")
        return host->showFrame(QStringLiteral("frmSetting"));
    if (action.contains(u"customer") || action.contains(u"product"))
        return host->showFrame(QStringLiteral("frmBaseData"));
    if (action == u"save invoice") {
        // An empty editor in new mode with customer 1 already filled in, so its save has what it
        // needs if the gate lets it through.
        state.invoiceEditorMode = EditorNew;
        Frame *editor = host->showFrame(QStringLiteral("frmInvoice"));
        static_cast<InvoiceEditor *>(editor)->customerCodeField()->setText(QStringLiteral("1"));
        return editor;
    }
    if (action == u"convert") {
        // Edit mode on the seeded pre-invoice number 4, so the convert button has a document to
        // convert.
        state.invoiceEditorMode = EditorEdit;
        state.selectedInvoiceIndex = QStringLiteral("4");
        return host->showFrame(QStringLiteral("frmPreInvoice"));
    }
    return host->showFrame(QStringLiteral("frmInvoices"));
}

// Set by the test before clicking btnClose; signInAs hands it to AppState as the new user's role.
int signInRole = 0;
// Replaces the sign-in dialog: it always succeeds, as user "someone else" with the role in
// signInRole.
bool signInAs(QWidget *)
{
    AppState::instance().currentUserId = QStringLiteral("someone else");
    AppState::instance().currentUserRole = signInRole;
    return true;
}

} // namespace

class TestRoleGates : public QObject
{
    Q_OBJECT

private slots:
    // Registers the frame factories once, so showFrame can create frames by name.
    void initTestCase() { registerFrames(); }

    void init()
    {
        // Counters are reset per row, so each data row measures only its own dialog attempts.
        folderQuestions = 0;
        pictureQuestions = 0;
    }

    // An administrator leaves a frame open and exits; another user signs in. Nothing of the
    // earlier frames is left to use, and what the measured attacks did changes nothing.
    void framesLeftOpenAreClosedAtSignIn_data()
    {
        // Two roles times five actions gives ten rows.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("action");
        // A member may use users, registers and base data, but not through a frame that
        // someone else opened: that one is gone too.
        for (const int role : {int(Role::Viewer), int(Role::Member)})
            for (const char *action : {"add user", "save settings", "restore", "new invoice", "add customer"})
                QTest::addRow("%s, %s", role == int(Role::Viewer) ? "viewer" : "member", action) << role << action;
    }

    void framesLeftOpenAreClosedAtSignIn()
    {
        QFETCH(int, role);
        QFETCH(QString, action);
        TestHome home;
        home.openDatabase();
        // The frame is opened while a manager is signed in, so it starts out usable.
        home.signInAs(QStringLiteral("admin"), int(Role::Manager));
        seed();
        QTemporaryDir folder;
        chosenFolder = folder.path();
        MainWindow w;
        w.setSignIn(&signInAs);
        w.resize(1366, 768);
        w.show();
        QTRY_VERIFY(w.frames()->frame(QStringLiteral("frmHome")));
        // A QPointer lets the test see when the frame is deleted without holding a dangling
        // pointer.
        const QPointer<Frame> stale = openFor(w.frames(), action);
        QVERIFY(stale);
        // Object names carry an instance suffix, e.g. "frmUser1"; dropping the last character
        // gives the name that frame() looks up.
        const QString frameName = stale->objectName().chopped(1);
        const QString before = snapshot();

        signInRole = role;
        // btnClose goes through the signInAs callback. The new id differs from "admin", so frames
        // opened by the earlier user are expected to close.
        click(w.menuButton(QStringLiteral("btnClose")));
        QCOMPARE(AppState::instance().currentUserRole, role);

        ModalAnswerer answers;
        // The action runs only if the stale frame still exists and is visible. Either way, the
        // data must be unchanged and no message may appear, because the frame should already be
        // gone.
        if (stale && stale->isVisible())
            actions().value(action)(stale);
        QCOMPARE(snapshot(), before);
        QVERIFY(!w.frames()->frame(frameName));
        QCOMPARE(w.frames()->currentFrame()->objectName(), QStringLiteral("frmHome1"));
        // QTRY is needed because the frame's deletion may happen only after queued events are
        // processed.
        QTRY_VERIFY(stale.isNull());
        QCOMPARE(answers.seen.size(), 0);
        if (QTest::currentDataTag() == QLatin1StringView("viewer, add user"))
            saveShot(&w, QStringLiteral("signed-in-again-as-viewer"));
    }

    // signInAs returns the same id that is already signed in, so the frames stay and frmUser
    // remains current.
    void theSameUserSigningInAgainKeepsHisFrames()
    {
        TestHome home;
        home.openDatabase();
        home.signInAs(QStringLiteral("someone else"), int(Role::Member));
        MainWindow w;
        w.setSignIn(&signInAs);
        w.show();
        QTRY_VERIFY(w.frames()->frame(QStringLiteral("frmHome")));
        Frame *users = w.frames()->showFrame(QStringLiteral("frmUser"));
        signInRole = int(Role::Member);
        click(w.menuButton(QStringLiteral("btnClose")));
        // Gives queued events time to close frames, if they were going to.
        QTest::qWait(20);
        QCOMPARE(w.frames()->frame(QStringLiteral("frmUser")), users);
        QCOMPARE(w.frames()->currentFrame(), users);
    }

    // Whatever keeps a frame open, each change asks for the role at the moment it runs.
    void everyChangeChecksTheRoleWhenItRuns_data()
    {
        // Every action is tried as a viewer. Only the four settings-frame actions are tried as a
        // member, and they expect the managers warning.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("warning");
        // QHash order is not fixed, but each key yields a unique data tag.
        for (auto it = actions().cbegin(); it != actions().cend(); ++it)
            QTest::addRow("viewer, %s", qPrintable(it.key())) << int(Role::Viewer) << it.key() << viewerWarning;
        for (const char *action : {"save settings", "settings logo", "backup", "restore"})
            QTest::addRow("member, %s", action) << int(Role::Member) << action << managersWarning;
    }

    void everyChangeChecksTheRoleWhenItRuns()
    {
        QFETCH(int, role);
        QFETCH(QString, action);
        QFETCH(QString, warning);
        TestHome home;
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), int(Role::Manager));
        seed();
        QTemporaryDir folder;
        chosenFolder = folder.path();
        FrameHost host;
        host.resize(1356, 560);
        host.show();
        Frame *frame = openFor(&host, action);
        QVERIFY(frame);
        const QString before = snapshot();

        // The role is lowered without a MainWindow, so nothing closes the frame; only a check made
        // when the action runs can refuse it.
        home.signInAs(QStringLiteral("someone else"), role);
        ModalAnswerer answers;
        // Dismisses the warning with OK, so the action returns and the checks below can run.
        answers.answerOk();
        actions().value(action)(frame);

        // Exactly one message; on failure, describe() lists what was seen.
        QVERIFY2(answers.seen.size() == 1, qPrintable(answers.describe()));
        QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
        QCOMPARE(answers.seen[0].text, warning);
        QVERIFY(answers.seen[0].hadOk && !answers.seen[0].hadAbort);
        QCOMPARE(snapshot(), before);
        // Zero dialog questions shows the refusal came before any chooser was opened.
        QCOMPARE(folderQuestions, 0);
        QCOMPARE(pictureQuestions, 0);
        // No backup file may appear, except for restore, where plantBackup wrote one before the
        // click.
        QVERIFY(!QFileInfo::exists(DatabaseBackup::backupFilePath(folder.path())) || action == u"restore");
        // No editor opened for the refused user.
        QVERIFY(!host.frame(QStringLiteral("frmInvoice")) || action == u"save invoice");
    }

    // Reached the way a viewer may: search, then view.
    void aViewerCannotConvertAPreInvoice()
    {
        TestHome home;
        home.openDatabase();
        // Seeding happens before the viewer signs in, while writes are still allowed.
        seed();
        home.signInAs(QStringLiteral("viewer"), int(Role::Viewer));
        FrameHost host;
        host.resize(1356, 560);
        host.show();
        auto *homeFrame = qobject_cast<HomeFrame *>(host.showFrame(QStringLiteral("frmHome")));
        homeFrame->searchField()->setText(QStringLiteral("آلفا"));
        click(homeFrame->searchButton());
        auto *results = qobject_cast<SearchResultFrame *>(host.frame(QStringLiteral("frmSerachResult")));
        QVERIFY(results);
        Grid *grid = results->grid();
        // Leaves the last pre-invoice row current; the search finds both seeded documents of
        // customer 1.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->cell(r, SearchResultFrame::ColMode) == PreInvoiceModeCode)
                grid->setCurrentRow(r);
        click(results->viewButton());
        auto *editor = qobject_cast<InvoiceEditor *>(host.currentFrame());
        QVERIFY(editor && editor->isPreInvoice());
        // View mode hides save but not convert, which is tested next.
        QVERIFY(editor->saveButton()->isHidden());
        const QString before = snapshot();

        saveShot(&host, QStringLiteral("pre-invoice-viewed-by-viewer"));
        ModalAnswerer answers;
        answers.answerOk();
        click(editor->convertButton());
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, viewerWarning);
        QCOMPARE(snapshot(), before);
        QCOMPARE(host.currentFrame(), editor);
        // The refused convert must leave the same editor current and not released.
        QVERIFY(!editor->isReleased());
    }
};

QTEST_MAIN(TestRoleGates)
#include "tst_rolegates.moc"
