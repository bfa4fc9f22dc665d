/*
 * Runs the built program as a separate process with a temporary home folder and the offscreen
 * platform. A preloaded library drives it along one of two scripted ways of ending, named through
 * SARVEK_EXIT_SCRIPT. The test then expects a normal exit with code 0 and only the database file
 * in the DataBase folder. For the way that signs in, it also expects the admin user in the Users
 * table.
 */
#include "appstate.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace sarvek;

// The program ends the way a person ends it, in a process of its own: its exit status and
// the files it leaves behind are what this test looks at.
class TestExit : public QObject
{
    Q_OBJECT

private slots:
    void theProgramEndsCleanly_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("close link of the first sign-in window") << "close" << false;
        QTest::newRow("exit from the main window, then the close link") << "main" << true;
    }

    void theProgramEndsCleanly()
    {
        QFETCH(QString, way);
        QFETCH(bool, signsIn);
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SARVEK_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SARVEK_EXIT_SCRIPT"), way);
        // The path of the scripting library is set by the build through
        // SARVEK_EXIT_SCRIPT_LIBRARY.
        QString preload = QStringLiteral(SARVEK_EXIT_SCRIPT_LIBRARY);
        // A sanitizer's run-time library must come first among the preloaded ones.
        if (const QString before = env.value(QStringLiteral("LD_PRELOAD")); !before.isEmpty())
            preload = before + u' ' + preload;
        env.insert(QStringLiteral("LD_PRELOAD"), preload);
        // Turning off AddressSanitizer's link-order check keeps it from stopping the program when
        // its runtime is not the first library loaded.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(SARVEK_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        // The wait is two minutes at most. A hung program is killed and waited for before the test
        // fails, so no process outlives the test.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            QFAIL("the program did not end");
        }
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const QDir data(home.path() + QStringLiteral("/DataBase"));
        // Exactly one file, the database, may remain in the data folder after the program ends.
        QCOMPARE(data.entryList(QDir::Files), QStringList{DatabaseBaseName + QStringLiteral(".db")});
        if (!signsIn)
            return;
        const QString name = QStringLiteral("check");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(data.filePath(DatabaseBaseName + QStringLiteral(".db")));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QVERIFY(db.open());
            QSqlQuery q(QStringLiteral("SELECT USER_ID FROM Users"), db);
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("admin"));
        }
        QSqlDatabase::removeDatabase(name);
    }
};

QTEST_GUILESS_MAIN(TestExit)
#include "tst_exit.moc"
