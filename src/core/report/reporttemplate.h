#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace sarvek::report {

// Sides of an object that carry a frame line; combined as flags.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class PenStyle { Solid, Dash, Dot, DashDot };
enum class ObjectKind { Text, Picture, CheckBox, Line, Rectangle, Ellipse };

// How a text object looks. Sizes of fonts and lines are pixels at 96 per inch, the unit in
// which printed forms are usually designed; positions are millimetres.
struct TextStyle
{
    QString family;
    double pixelSize = 13;
    bool bold = false;
    QColor color = Qt::black;
    HAlign hAlign = HAlign::Right;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = false;
};

// One object on a band. The fields that matter depend on the kind; the rest keep their
// defaults. `rect` is in millimetres: left from the page's left margin, top from the band's top.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;
    int line = 0; // where the object stands in its template file
    int column = 0;

    // Text: a text with embedded [expressions], its look, frame and background.
    QString text;
    TextStyle style;
    QString displayFormat;
    int frames = FrameNone;
    double frameWidth = 1;
    QColor background; // invalid: none

    // Picture: the blob column it shows, fitted into the rectangle with its proportions kept.
    QString field;
    bool center = true;
    QColor transparentColor; // invalid: none

    // Check box: a cross when checked, nothing otherwise.
    bool checked = false;

    // Line, rectangle, ellipse (and the pen of a check box's cross).
    PenStyle penStyle = PenStyle::Solid;
    double lineWidth = 1;
    QColor lineColor = Qt::black;
};

enum class BandKind { PageHeader, ColumnHeader, MasterData, DetailData, DetailFooter };

struct ReportBand
{
    BandKind kind = BandKind::DetailData;
    QString name;
    double height = 0; // millimetres
    QList<ReportObject> objects;
};

// Paper and margins in millimetres.
struct PageSetup
{
    QSizeF paper{297, 210};
    QMarginsF margins{10, 5, 10, 5};

    QSizeF usableSize() const;
};

// A report design: its page, its bands in printing order and the one data set its fields
// read. The program changes named objects (texts, check boxes) before preparing it.
class ReportTemplate
{
public:
    QString name;        // the document's title (preview window, PDF)
    QString dataSetName; // the data set that field references name
    PageSetup page;
    bool rightToLeft = true;
    QList<ReportBand> bands;

    const ReportBand *band(BandKind kind) const;
    ReportObject *object(const QString &name);
    const ReportObject *object(const QString &name) const;
};

QString bandKindName(BandKind kind);

} // namespace sarvek::report
