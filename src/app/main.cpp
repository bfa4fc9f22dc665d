#include "appstate.h"
#include "frameregistry.h"
#include "loginwindow.h"
#include "mainwindow.h"
#include "theme.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SarvekTaxInvoice"));
    QApplication::setApplicationDisplayName(sarvek::applicationTitle());
    sarvek::ui::installApplicationLook(app);
    sarvek::ui::registerFrames();

    if (!sarvek::ui::LoginWindow::execute())
        return 0;
    auto *mainWindow = new sarvek::ui::MainWindow;
    mainWindow->showMaximized();
    return app.exec();
}
