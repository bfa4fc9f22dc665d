// Draws the program's icon, the emblem of its logo, into a hicolor icon theme folder:
//   makeicons <folder> <name> <size>...
// writes <folder>/<size>x<size>/apps/<name>.png for each size and
// <folder>/scalable/apps/<name>.svg.

#include "productlogo.h"

#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// A sixteenth of the size stays free around the emblem, as icon themes expect.
QRectF emblemArea(int size)
{
    const qreal margin = size / 16.0;
    return QRectF(margin, margin, size - 2 * margin, size - 2 * margin);
}

bool writePng(const QString &folder, const QString &name, int size)
{
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    sarvek::ui::ProductLogo::paintEmblem(p, emblemArea(size));
    p.end();
    return QDir().mkpath(dir) && image.save(dir + u'/' + name + QStringLiteral(".png"));
}

bool writeSvg(const QString &folder, const QString &name)
{
    constexpr int size = 128;
    const QString dir = folder + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(dir))
        return false;
    QSvgGenerator svg;
    svg.setFileName(dir + u'/' + name + QStringLiteral(".svg"));
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle(name);
    QPainter p(&svg);
    sarvek::ui::ProductLogo::paintEmblem(p, emblemArea(size));
    return p.end();
}

} // namespace

int main(int argc, char *argv[])
{
    // The emblem has no text, so the raster painter needs no window system.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fputs("usage: makeicons <folder> <name> <size>...\n", stderr);
        return 2;
    }
    bool ok = writeSvg(args[1], args[2]);
    for (qsizetype i = 3; i < args.size(); ++i)
        ok = writePng(args[1], args[2], args[i].toInt()) && ok;
    return ok ? 0 : 1;
}
