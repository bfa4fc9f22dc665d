/*
 * Starts the program. A command line that asks only for text is answered through a bare
 * QCoreApplication. Otherwise a QApplication is made and the arguments are parsed; a refused line
 * exits with code 2. Next the working folders and the log are set up, the look and frames are
 * installed, and the login is run before the main window.
 */
#include "appstate.h"
#include "commandline.h"
#include "frameregistry.h"
#include "loginwindow.h"
#include "mainwindow.h"
#include "programfiles.h"
#include "programlog.h"
#include "theme.h"
#include "workingfolders.h"

#include <QApplication>

#include <cstdio>

namespace {

void nameProgram()
{
    QCoreApplication::setApplicationName(sarvek::ProgramName);
    QCoreApplication::setApplicationVersion(sarvek::programVersion());
}

// --help and --version answer without a window system.
int answerInText(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    nameProgram();
    std::fputs(qPrintable(sarvek::CommandLine::parse(app.arguments()).message()), stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The arguments are decoded before any application object exists, because asksForText decides
    // which application class to make.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (sarvek::CommandLine::asksForText(arguments))
        return answerInText(argc, argv);

    QApplication app(argc, argv);
    nameProgram();
    QApplication::setApplicationDisplayName(sarvek::applicationTitle());
    QGuiApplication::setDesktopFileName(sarvek::DesktopEntryName);
    const sarvek::CommandLine line = sarvek::CommandLine::parse(app.arguments());
    if (line.action() == sarvek::CommandLine::Refuse) {
        std::fputs(qPrintable(line.message()), stderr);
        return 2;
    }
    // SARVEK_HOME is set before WorkingFolders::setup runs.
    if (!line.home().isEmpty())
        qputenv("SARVEK_HOME", line.home().toLocal8Bit());
    const sarvek::WorkingFolders folders = sarvek::WorkingFolders::setup();
    // The log is opened inside the temporary folder before failures are captured and before the
    // start line is written.
    sarvek::ProgramLog::open(folders.tempDir + QStringLiteral("Log"));
    sarvek::ProgramLog::captureFailures();
    sarvek::ProgramLog::write(sarvek::ProgramLog::Level::Info, QStringLiteral("start"),
                              QStringLiteral("version %1, working folders %2, shipped files %3")
                                  .arg(sarvek::programVersion(), folders.appDir, sarvek::sharedDataDir()));
    sarvek::ui::installApplicationLook(app);
    sarvek::ui::registerFrames();

    // A login that does not succeed ends the program with code 0, and no main window is shown.
    if (!sarvek::ui::LoginWindow::execute())
        return 0;
    auto *mainWindow = new sarvek::ui::MainWindow;
    mainWindow->showMaximized();
    return app.exec();
}
