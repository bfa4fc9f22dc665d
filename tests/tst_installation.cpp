/*
 * Tests for running and installing the program: command-line parsing, placement of the working
 * folders, files shipped beside the binary, the program log and its rotation, logging of failure
 * boxes, and the version shown by the about frame. A LogIn object opens ProgramLog in a chosen
 * folder for one test and reopens it with an empty path when it is destroyed. logLines reads a log
 * back as its non-empty lines. Tests that need the app's state, look or user create a TestHome
 * first.
 */
#include "aboutframe.h"
#include "appstate.h"
#include "commandline.h"
#include "defaulttemplate.h"
#include "framehost.h"
#include "frameregistry.h"
#include "guitest.h"
#include "messagebox.h"
#include "programfiles.h"
#include "programlog.h"
#include "theme.h"
#include "uitexts.h"
#include "workingfolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// Reads the file as UTF-8 and splits it on newlines, skipping empty lines; a file that cannot be
// opened gives an empty list.
QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The log sent back where the tests want it at the end of each test.
struct LogIn
{
    // maxBytes bounds each file and keep is the number of older files kept; the defaults come from
    // ProgramLog.
    explicit LogIn(const QString &folder, qint64 maxBytes = ProgramLog::DefaultMaxBytes, int keep = ProgramLog::DefaultKeep)
    {
        ProgramLog::open(folder, maxBytes, keep);
    }
    // Each test declares this after its QTemporaryDir, so it is destroyed first and the log is
    // closed before the folder is removed.
    ~LogIn() { ProgramLog::open(QString()); }
};

} // namespace

class TestInstallation : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test.
    void initTestCase() { registerFrames(); }

    // Each row gives the arguments, the expected action, the expected home folder and a piece of
    // text the message must contain. "--version" wins even after an unknown option.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("message");
        const QString here = QDir::currentPath();
        const QString version = ProgramName + u' ' + programVersion() + u'\n';
        QTest::newRow("nothing") << QStringList{} << int(CommandLine::Run) << QString() << QString();
        QTest::newRow("--version") << QStringList{"--version"} << int(CommandLine::ShowVersion) << QString() << version;
        QTest::newRow("-v") << QStringList{"-v"} << int(CommandLine::ShowVersion) << QString() << version;
        QTest::newRow("version wins over a mistake")
            << QStringList{"--bogus", "--version"} << int(CommandLine::ShowVersion) << QString() << version;
        QTest::newRow("--help") << QStringList{"--help"} << int(CommandLine::ShowHelp) << QString() << "--home <folder>";
        QTest::newRow("help names the working folders")
            << QStringList{"-h", "--home", "/srv/sarvek"} << int(CommandLine::ShowHelp) << "/srv/sarvek"
            << "Working folders: /srv/sarvek";
        // A relative home is resolved against the current folder, and "--home=/srv/a/../b/" is
        // cleaned to "/srv/b" with no trailing slash.
        QTest::newRow("--home relative") << QStringList{"--home", "data/firm"} << int(CommandLine::Run)
                                         << here + "/data/firm" << QString();
        QTest::newRow("--home= cleaned") << QStringList{"--home=/srv/a/../b/"} << int(CommandLine::Run) << "/srv/b"
                                         << QString();
        QTest::newRow("--home without a folder") << QStringList{"--home"} << int(CommandLine::Refuse) << QString()
                                                 << "Missing value after '--home'.";
        QTest::newRow("--home empty") << QStringList{"--home="} << int(CommandLine::Refuse) << QString()
                                      << "--home needs a folder.";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << int(CommandLine::Refuse) << QString()
                                        << "Unknown option 'bogus'.";
        QTest::newRow("unexpected argument") << QStringList{"invoices.db"} << int(CommandLine::Refuse) << QString()
                                             << "Unexpected argument: invoices.db";
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, home);
        QFETCH(QString, message);
        // The program name is put in front, in the place of argv[0].
        const CommandLine line = CommandLine::parse(QStringList{QStringLiteral("SarvekTaxInvoice")} + arguments);
        QCOMPARE(int(line.action()), action);
        QCOMPARE(line.home(), home);
        QVERIFY2(line.message().contains(message), qPrintable(line.message()));
        // Every refusal ends by pointing to --help.
        if (action == CommandLine::Refuse)
            QVERIFY(line.message().endsWith(QStringLiteral("Try --help.\n")));
        const bool text = action == CommandLine::ShowHelp || action == CommandLine::ShowVersion;
        // asksForText is true exactly when the parse would show help or the version.
        QCOMPARE(CommandLine::asksForText(QStringList{QStringLiteral("SarvekTaxInvoice")} + arguments), text);
    }

    // Qt's own options, taken later by the application object, never read as -h or -v.
    void qtOptionsAskForNoText()
    {
        QVERIFY(!CommandLine::asksForText({"SarvekTaxInvoice", "-platform", "offscreen", "-reverse", "-style", "fusion"}));
    }

    void portableFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("portable");
        QTest::newRow("a writable folder of the user") << "temp" << true;
        QTest::newRow("a read-only folder") << "read-only" << false;
        QTest::newRow("a folder that is not there") << "missing" << false;
        QTest::newRow("the system's programs") << "/usr/bin" << false;
        QTest::newRow("the system's local programs") << "/usr/local/bin" << false;
        QTest::newRow("a link into the system") << "link" << false;
    }

    void portableFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, portable);
        // The data rows name cases rather than paths; the branches below turn each case into a
        // real path inside this temporary folder.
        QTemporaryDir dir;
        if (folder == u"temp") {
            folder = dir.path();
        } else if (folder == u"read-only") {
            if (geteuid() == 0)
                QSKIP("the superuser writes into read-only folders");
            folder = dir.path();
            // The folder is left with owner read and execute only; the superuser is skipped above
            // because it can still write there.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else if (folder == u"missing") {
            folder = dir.filePath(QStringLiteral("missing"));
        } else if (folder == u"link") {
            folder = dir.filePath(QStringLiteral("bin"));
            // A symbolic link inside the user's temporary folder that points at /usr/bin must
            // still count as a system folder.
            QVERIFY(QFile::link(QStringLiteral("/usr/bin"), folder));
        }
        QCOMPARE(WorkingFolders::isPortableFolder(folder), portable);
        // Write permission is restored so that QTemporaryDir can remove the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Without SARVEK_HOME the folders go beside this test program, whose folder the user
    // can write; with it, anywhere, made when missing.
    void whereTheFoldersGo()
    {
        qunsetenv("SARVEK_HOME");
        // Without SARVEK_HOME, the default root is the folder of this test program.
        QCOMPARE(WorkingFolders::defaultRoot(), QCoreApplication::applicationDirPath());
        QTemporaryDir dir;
        const QString nested = dir.filePath(QStringLiteral("firm/data"));
        qputenv("SARVEK_HOME", nested.toUtf8());
        // setup() creates the nested "firm/data" folders, which do not exist yet.
        const WorkingFolders folders = WorkingFolders::setup();
        // The variable is unset before the checks, so a failing QCOMPARE cannot leave it set for
        // later tests.
        qunsetenv("SARVEK_HOME");
        QCOMPARE(folders.appDir, nested + u'/');
        for (const QString &name : WorkingFolders::folderNames())
            QVERIFY2(QFileInfo(nested + u'/' + name).isDir(), qPrintable(name));
    }

    // The build tree is laid out as an installation: the files shipped with the program are
    // found beside it, the interface font is loaded from there and the default template read.
    void shippedFilesAreFound()
    {
        const QString shared = sharedDataDir();
        // The shared folder is "../share/sarvek-tax-invoice" relative to the program's folder,
        // cleaned and ending in a slash.
        QCOMPARE(shared, QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/sarvek-tax-invoice"))
                             + u'/');
        QFile shipped(shared + report::InvoiceTemplateFileName);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        // The default template must match the shipped file byte for byte.
        QCOMPARE(report::defaultTemplateXml(), shipped.readAll());
        TestHome home; // installs the look
        QCOMPARE(QFontInfo(interfaceFont(13)).family(), QStringLiteral("Vazirmatn"));
    }

    void logLineSaysWhenWhereAndWhat()
    {
        QTemporaryDir dir;
        LogIn log(dir.filePath(QStringLiteral("Temp/Log")));
        // The message contains a newline; the expected pattern below shows it written as " | ",
        // which keeps the entry on one line.
        ProgramLog::error(QStringLiteral("frmInvoices1, user admin"), QStringLiteral("disk I/O error\nwhile saving"));
        const QString path = dir.filePath(QStringLiteral("Temp/Log/SarvekTaxInvoice.log"));
        QCOMPARE(ProgramLog::filePath(), path);
        const QStringList lines = logLines(path);
        QCOMPARE(lines.size(), 1);
        // A timestamp with milliseconds and either Z or an offset, then the level, the process id
        // in brackets, the place, and a colon before the message.
        static const QRegularExpression shape(QStringLiteral(
            R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d) error \[(\d+)\] frmInvoices1, user admin: )"
            R"(disk I/O error \| while saving$)"));
        const QRegularExpressionMatch match = shape.match(lines[0]);
        QVERIFY2(match.hasMatch(), qPrintable(lines[0]));
        // Group 2 is the process id, because group 1 is the time-zone part.
        QCOMPARE(match.captured(2).toLongLong(), QCoreApplication::applicationPid());
    }

    // Past its bound the file turns over; the older files move up and the oldest goes.
    void logStaysBounded()
    {
        QTemporaryDir dir;
        // The bound is 2048 bytes per file with 2 older files kept. 200 entries of more than 70
        // characters each exceed that many times over, so the log turns over repeatedly and only
        // three files remain.
        LogIn log(dir.path(), 2048, 2);
        for (int i = 0; i < 200; ++i)
            ProgramLog::write(ProgramLog::Level::Info, QStringLiteral("test"), QStringLiteral("entry %1 ").arg(i, 3, 10, QLatin1Char('0')) + QString(60, u'x'));
        const QString path = ProgramLog::filePath();
        QStringList files = QDir(dir.path()).entryList({QStringLiteral("SarvekTaxInvoice.log*")}, QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{"SarvekTaxInvoice.log", "SarvekTaxInvoice.log.1", "SarvekTaxInvoice.log.2"}));
        for (const QString &name : files)
            QVERIFY2(QFileInfo(dir.filePath(name)).size() <= 2048, qPrintable(name));
        // The newest entries, in order, across the turn-over.
        const QStringList newest = logLines(path + QStringLiteral(".1")) + logLines(path);
        QVERIFY(newest.last().contains(QStringLiteral("entry 199 ")));
        for (int i = 1; i < newest.size(); ++i)
            QVERIFY(newest[i].section(QStringLiteral("entry "), 1) > newest[i - 1].section(QStringLiteral("entry "), 1));
        // One huge entry is cut, not allowed to blow the bound.
        ProgramLog::write(ProgramLog::Level::Info, QStringLiteral("test"), QString(100000, u'y'));
        QVERIFY(QFileInfo(path).size() < 5000);
    }

    void aLogThatCannotBeWrittenIsSkipped()
    {
        QTemporaryDir dir;
        // A plain file named Temp stops Temp/Log from being created, so the log gets no path, and
        // the error call that follows must still return normally.
        QFile blocker(dir.filePath(QStringLiteral("Temp")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        LogIn log(dir.filePath(QStringLiteral("Temp/Log")));
        QVERIFY(ProgramLog::filePath().isEmpty());
        ProgramLog::error(QStringLiteral("test"), QStringLiteral("nowhere to go"));
    }

    void qtWarningsReachTheLog()
    {
        QTemporaryDir dir;
        LogIn log(dir.path());
        // captureFailures sends Qt warnings into the log. ignoreMessage declares the warning as
        // expected, which keeps it out of the test output and fails the test if it never arrives.
        ProgramLog::captureFailures();
        QTest::ignoreMessage(QtWarningMsg, "the engine said something odd");
        qWarning("the engine said something odd");
        const QStringList lines = logLines(ProgramLog::filePath());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral(" warning [")) && lines[0].contains(QStringLiteral(": the engine said something odd")),
                 qPrintable(lines[0]));
    }

    // The box keeps its Persian text; the log keeps the engine's reason with where it was.
    void failureBoxesAreLogged()
    {
        TestHome home;
        // Signing in gives the user part of the logged place, and the log folder is placed under
        // the app's temp folder.
        home.signInAs(QStringLiteral("admin"), 0);
        LogIn log(AppState::instance().folders.tempDir + QStringLiteral("Log"));
        // The frame's object name and the signed-in user form the place "frmInvoices1, user
        // admin".
        QObject frame;
        frame.setObjectName(QStringLiteral("frmInvoices1"));
        auto *box = new MessageBox(&frame);
        // Answers the modal box with OK and records what was shown.
        ModalAnswerer answers;
        answers.answerOk();
        box->reportFailure(QStringLiteral("database is locked"));
        QCOMPARE(answers.seen.size(), 1);
        // The box text is the fixed failure text followed by the engine's reason.
        QCOMPARE(answers.seen[0].text, texts::operationFailed + texts::engineReason(QStringLiteral("database is locked")));
        const QStringList lines = logLines(ProgramLog::filePath());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral(" error [")), qPrintable(lines[0]));
        // The log line ends with the same text as the box.
        QVERIFY2(lines[0].endsWith(QStringLiteral("frmInvoices1, user admin: ") + answers.seen[0].text), qPrintable(lines[0]));
    }

    void aboutShowsTheVersion()
    {
        TestHome home;
        FrameHost host;
        host.resize(1356, 620);
        host.show();
        // showFrame returns the frame it opened, and the cast checks that it is an AboutFrame.
        auto *about = qobject_cast<AboutFrame *>(host.showFrame(QStringLiteral("frmAbout")));
        QVERIFY(about);
        QCOMPARE(about->versionLabel()->text(), programVersion());
        QVERIFY(about->versionLabel()->isVisible());
        // The version must not be empty, so the comparison above cannot pass merely because both
        // sides are empty.
        QVERIFY(!programVersion().isEmpty());
        saveShot(&host, QStringLiteral("about"));
    }
};

QTEST_MAIN(TestInstallation)
#include "tst_installation.moc"
