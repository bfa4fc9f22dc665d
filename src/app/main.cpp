#include "appstate.h"
#include "loginwindow.h"
#include "theme.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SarvekTaxInvoice"));
    QApplication::setApplicationDisplayName(sarvek::applicationTitle());
    sarvek::ui::installApplicationLook(app);

    if (!sarvek::ui::LoginWindow::execute())
        return 0;
    return 0;
}
