/*
 * Supplies the program's look: the interface typeface, one-colour icons drawn from bundled SVG
 * files, the application icon, and the palette and style for the whole application. An icon lookup
 * maps an Icon value to a file name in the look resource, recolours the file's currentColor,
 * renders it at the screen's pixel ratio and keeps the result in a process-wide cache. The font
 * family is resolved on first use and reused by every later interfaceFont call.
 * installApplicationLook registers the resource the icons are read from.
 */
#include "theme.h"

#include "accessibility.h"
#include "productlogo.h"
#include "programfiles.h"
#include "qttranslations.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

// Resources of a static library are registered by name, outside any namespace.
static void initLookResources()
{
    Q_INIT_RESOURCE(look);
}

namespace sarvek::ui {

namespace {

// Some meanings share one picture (Invoices and Invoice, BaseData and Products, About and Info); a
// value not handled by the switch gets the question-mark file.
const char *iconFile(Icon icon)
{
    switch (icon) {
    case Icon::Home: return "house-door";
    case Icon::PreInvoices: return "file-earmark-text";
    case Icon::Invoices: return "receipt";
    case Icon::BaseData: return "box-seam";
    case Icon::Users: return "people";
    case Icon::Settings: return "gear";
    case Icon::About: return "info-circle";
    case Icon::Exit: return "box-arrow-right";
    case Icon::Invoice: return "receipt";
    case Icon::Key: return "key-fill";
    case Icon::Power: return "power";
    case Icon::Save: return "floppy";
    case Icon::Print: return "printer";
    case Icon::Edit: return "pencil-square";
    case Icon::Delete: return "trash";
    case Icon::Search: return "search";
    case Icon::Filter: return "funnel";
    case Icon::Spreadsheet: return "file-earmark-spreadsheet";
    case Icon::Back: return "arrow-left";
    case Icon::AddPicture: return "image";
    case Icon::Add: return "plus-circle";
    case Icon::View: return "eye";
    case Icon::Convert: return "arrow-left-right";
    case Icon::Backup: return "database-down";
    case Icon::Restore: return "database-up";
    case Icon::Products: return "box-seam";
    case Icon::Customers: return "person-lines-fill";
    case Icon::Pdf: return "file-earmark-pdf";
    case Icon::Picture: return "filetype-jpg";
    case Icon::Confirm: return "check-circle";
    case Icon::Help: return "question-circle";
    case Icon::Info: return "info-circle";
    case Icon::Warning: return "exclamation-triangle";
    case Icon::Close: return "x-lg";
    case Icon::Next: return "chevron-down";
    case Icon::Previous: return "chevron-up";
    case Icon::Person: return "person-fill";
    case Icon::Maximize: return "fullscreen";
    case Icon::Minimize: return "dash-lg";
    case Icon::Globe: return "globe";
    case Icon::Mail: return "envelope";
    case Icon::Channel: return "telegram";
    case Icon::Calendar: return "calendar3";
    case Icon::Select: return "check2-square";
    }
    return "question-circle";
}

// The family comes from the first shipped file that loads, and the other files are still
// registered. The static keeps the answer, and every fallback is non-empty, so the search runs
// once per process.
QString fontFamily()
{
    static QString family;
    if (family.isEmpty()) {
        const QString folder = sharedDataDir() + QStringLiteral("fonts/");
        for (const char *file : {"Vazirmatn-Regular.ttf", "Vazirmatn-Bold.ttf", "Vazirmatn-Medium.ttf"}) {
            // With an empty shared folder the path would become a bare relative "fonts/..." path,
            // so no load is tried and id stays -1.
            const int id = sharedDataDir().isEmpty() ? -1 : QFontDatabase::addApplicationFont(folder + QLatin1StringView(file));
            if (id >= 0 && family.isEmpty())
                family = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        // Without the shipped files, the same face installed with the system, else any.
        if (family.isEmpty())
            family = QFontDatabase::hasFamily(QStringLiteral("Vazirmatn")) ? QStringLiteral("Vazirmatn")
                                                                            : QStringLiteral("Sans Serif");
    }
    return family;
}

} // namespace

QString css(const QColor &c)
{
    // HexRgb drops the alpha channel, so a translucent colour gives the same "#rrggbb" as its
    // opaque form.
    return c.name(QColor::HexRgb);
}

QFont interfaceFont(int pixelSize, bool bold)
{
    QFont f(fontFamily());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QPixmap iconPixmap(Icon icon, const QColor &color, int size)
{
    // The key holds icon, colour with alpha, size and pixel ratio. For example, Icon::Save in
    // colors::red at 16 on a ratio-2 screen gives "11|#ffe2001a|16|2". Entries are never removed.
    static QHash<QString, QPixmap> cache;
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(int(icon)).arg(color.name(QColor::HexArgb)).arg(size).arg(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QFile file(QStringLiteral(":/icons/%1.svg").arg(QLatin1StringView(iconFile(icon))));
    QByteArray svg;
    if (file.open(QIODevice::ReadOnly))
        svg = file.readAll().replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // The bitmap holds size × ratio device pixels, for example 32×32 for size 16 at ratio 2, while
    // the render rectangle stays in logical units 0..size.
    QPixmap pix(QSize(size, size) * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    // If the file is missing or unreadable, the pixmap stays transparent, and that blank result is
    // cached like any other.
    if (renderer.isValid()) {
        QPainter p(&pix);
        p.setOpacity(color.alphaF());
        renderer.render(&p, QRectF(0, 0, size, size));
    }
    cache.insert(key, pix);
    return pix;
}

QIcon icon(Icon i, const QColor &color, int size)
{
    return QIcon(iconPixmap(i, color, size));
}

QIcon applicationIcon()
{
    QIcon drawn;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pix(size, size);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        ProductLogo::paintEmblem(p, QRectF(0, 0, size, size));
        p.end();
        drawn.addPixmap(pix);
    }
    // The desktop theme's icon under DesktopEntryName is used when one exists; the seven drawn
    // sizes are only the fallback.
    return QIcon::fromTheme(DesktopEntryName, drawn);
}

void installApplicationLook(QApplication &app)
{
    // Registering the resource first lets every later icon lookup open its ":/icons/" file.
    initLookResources();
    app.setWindowIcon(applicationIcon());
    app.setLayoutDirection(Qt::RightToLeft);
    installQtTranslations(app);
    installAccessibility();
    // Widgets that set no font of their own inherit this 13-pixel interface font.
    app.setFont(interfaceFont(13));
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, colors::window);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, colors::text);
    pal.setColor(QPalette::Highlight, colors::selection);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, Qt::white);
    pal.setColor(QPalette::ToolTipText, colors::text);
    app.setPalette(pal);
    app.setStyle(QStringLiteral("Fusion"));
}

} // namespace sarvek::ui
