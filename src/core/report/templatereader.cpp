/*
 * Turns the XML of a report template into a ReportTemplate and checks it while reading.
 * TemplateReader::read builds a fresh Reader for each call. The Reader walks a QXmlStreamReader
 * element by element and wraps each element's attributes in an Attributes object, which records
 * every name asked for. Any fault in the XML, an attribute, band order, a repeated name or an
 * expression is thrown as a ReadFailure with a line and column, and read turns it into the
 * TemplateError. Aggregates are gathered while texts are read and checked against the bands only
 * once the whole report is read.
 */
#include "templatereader.h"

#include "expression.h"

#include <QFile>
#include <QHash>
#include <QPageSize>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace sarvek::report {

namespace {

// Thrown from anywhere inside the reading and caught only in TemplateReader::read, so the first
// fault ends the reading.
struct ReadFailure
{
    qint64 line;
    qint64 column;
    QString message;
};

// The attributes of one element; every attribute must be asked for, so a misspelt one is
// reported instead of silently ignored.
class Attributes
{
public:
    explicit Attributes(const QXmlStreamReader &xml)
        : mXml(xml)
        , mAttributes(xml.attributes())
    {}

    // Only looks; unlike the readers below it does not mark the attribute as used.
    bool has(const char *name) const { return mAttributes.hasAttribute(QLatin1StringView(name)); }

    // Marks the name as used whether or not the element carries it; an attribute that is present
    // but empty gives an empty string, not the fallback.
    QString text(const char *name, const QString &fallback = QString())
    {
        mUsed.insert(QLatin1StringView(name));
        return has(name) ? mAttributes.value(QLatin1StringView(name)).toString() : fallback;
    }

    // The check only tests presence, so an empty value gets through here.
    QString required(const char *name)
    {
        if (!has(name))
            fail(QStringLiteral("<%1> needs the attribute '%2'").arg(mXml.name(), QLatin1StringView(name)));
        return text(name);
    }

    // An empty value counts as absent and gives the fallback; flag, color and choice treat empty
    // values the same way.
    double number(const char *name, double fallback)
    {
        const QString v = text(name);
        return v.isEmpty() ? fallback : toNumber(name, v);
    }

    // A missing attribute fails in required; an empty one fails in toNumber, because an empty
    // string is no number.
    double requiredNumber(const char *name) { return toNumber(name, required(name)); }

    // Only the exact words true and false are accepted, so "True" or "1" fails.
    bool flag(const char *name, bool fallback)
    {
        const QString v = text(name);
        if (v.isEmpty())
            return fallback;
        if (v == u"true")
            return true;
        if (v == u"false")
            return false;
        fail(QStringLiteral("'%1' must be true or false, not '%2'").arg(QLatin1StringView(name), v));
    }

    QColor color(const char *name, const QColor &fallback)
    {
        const QString v = text(name);
        if (v.isEmpty())
            return fallback;
        // Takes the forms QColor::fromString knows, such as "#rrggbb" or an SVG colour name;
        // anything else gives an invalid colour and fails.
        const QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("'%1' is not a colour").arg(v));
        return c;
    }

    template<typename Enum>
    Enum choice(const char *name, const QHash<QString, Enum> &values, Enum fallback)
    {
        const QString v = text(name);
        if (v.isEmpty())
            return fallback;
        // The message lists the accepted keys in the hash's iteration order, which is not fixed.
        if (!values.contains(v))
            fail(QStringLiteral("'%1' is not a value of '%2' (one of: %3)")
                     .arg(v, QLatin1StringView(name), QStringList(values.keys()).join(QStringLiteral(", "))));
        return values.value(v);
    }

    // Call after reading: any attribute not asked for is a fault.
    void checkAllUsed() const
    {
        // Compares the element's actual attributes with the names asked for. Asking for an absent
        // attribute also marks it, so this catches only attributes the code never asked for.
        for (const QXmlStreamAttribute &a : mAttributes)
            if (!mUsed.contains(a.name().toString()))
                fail(QStringLiteral("<%1> has no attribute '%2'").arg(mXml.name(), a.name()));
    }

    [[noreturn]] void fail(const QString &message) const
    {
        throw ReadFailure{mXml.lineNumber(), mXml.columnNumber(), message};
    }

private:
    double toNumber(const char *name, const QString &v) const
    {
        bool ok = false;
        // Blanks around the number are allowed; a negative value fails, so sizes, margins, font
        // sizes and line widths are never below zero.
        const double d = v.trimmed().toDouble(&ok);
        if (!ok || d < 0)
            fail(QStringLiteral("'%1' must be a number of millimetres or pixels, not '%2'")
                     .arg(QLatin1StringView(name), v));
        return d;
    }

    const QXmlStreamReader &mXml;
    QXmlStreamAttributes mAttributes;
    QSet<QString> mUsed;
};

const QHash<QString, BandKind> &bandKinds()
{
    static const QHash<QString, BandKind> kinds{
        {QStringLiteral("pageHeader"), BandKind::PageHeader},
        {QStringLiteral("columnHeader"), BandKind::ColumnHeader},
        {QStringLiteral("masterData"), BandKind::MasterData},
        {QStringLiteral("detailData"), BandKind::DetailData},
        {QStringLiteral("detailFooter"), BandKind::DetailFooter},
    };
    return kinds;
}

// Keys are the exact spellings in the file; lookups are case-sensitive, so "Left" or "Center"
// fails.
const QHash<QString, HAlign> hAligns{
    {QStringLiteral("left"), HAlign::Left},
    {QStringLiteral("center"), HAlign::Center},
    {QStringLiteral("right"), HAlign::Right},
};
const QHash<QString, VAlign> vAligns{
    {QStringLiteral("top"), VAlign::Top},
    {QStringLiteral("center"), VAlign::Center},
    {QStringLiteral("bottom"), VAlign::Bottom},
};
const QHash<QString, PenStyle> penStyles{
    {QStringLiteral("solid"), PenStyle::Solid},
    {QStringLiteral("dash"), PenStyle::Dash},
    {QStringLiteral("dot"), PenStyle::Dot},
    {QStringLiteral("dashDot"), PenStyle::DashDot},
};
const QHash<QString, QPageSize::PageSizeId> papers{
    {QStringLiteral("A3"), QPageSize::A3},
    {QStringLiteral("A4"), QPageSize::A4},
    {QStringLiteral("A5"), QPageSize::A5},
    {QStringLiteral("Letter"), QPageSize::Letter},
    {QStringLiteral("Legal"), QPageSize::Legal},
};
// Tells whether the paper is turned: readPage swaps width and height for landscape.
const QHash<QString, bool> orientations{
    {QStringLiteral("portrait"), false},
    {QStringLiteral("landscape"), true},
};

// Reads "frame" as side names separated by blanks, ORed together: "left bottom" gives 1 | 8 = 9.
// "none" adds nothing, repeats change nothing, and a missing attribute gives FrameNone.
int frameSides(Attributes &a)
{
    static const QHash<QString, int> sides{
        {QStringLiteral("left"), FrameLeft},     {QStringLiteral("top"), FrameTop},
        {QStringLiteral("right"), FrameRight},   {QStringLiteral("bottom"), FrameBottom},
        {QStringLiteral("all"), FrameAll},       {QStringLiteral("none"), FrameNone},
    };
    int frames = FrameNone;
    for (const QString &side : a.text("frame").split(u' ', Qt::SkipEmptyParts)) {
        if (!sides.contains(side))
            a.fail(QStringLiteral("'%1' is not a side of a frame (left, top, right, bottom, all, none)").arg(side));
        frames |= sides.value(side);
    }
    return frames;
}

class Reader
{
public:
    explicit Reader(const QByteArray &xml)
        : mXml(xml)
    {}

    ReportTemplate run()
    {
        // The first element must be <report>; an empty or broken file fails here with the parser's
        // message when it has one.
        if (!mXml.readNextStartElement())
            failHere(mXml.hasError() ? mXml.errorString() : QStringLiteral("the file holds no <report>"));
        if (mXml.name() != u"report")
            failHere(QStringLiteral("the file must start with <report>, not <%1>").arg(mXml.name()));
        readReport();
        // The rest of the stream is read to its end so that malformed XML after </report> is still
        // reported.
        while (!mXml.atEnd())
            mXml.readNext();
        if (mXml.hasError())
            failHere(mXml.errorString());
        // Comes last because an aggregate may name a band that stands after its text.
        checkAggregates();
        return mTemplate;
    }

private:
    [[noreturn]] void failHere(const QString &message) const
    {
        throw ReadFailure{mXml.lineNumber(), mXml.columnNumber(), message};
    }

    // Moves to the next child element of the current one; false at its end tag.
    bool nextChild()
    {
        if (mXml.readNextStartElement())
            return true;
        // readNextStartElement also returns false on a parse error, so the error becomes a failure
        // here instead of passing for the end of the element.
        if (mXml.hasError())
            failHere(mXml.errorString());
        return false;
    }

    void readReport()
    {
        Attributes a(mXml);
        mTemplate.name = a.text("name");
        // Only dataSet is required; the other attributes of <report> may be missing.
        mTemplate.dataSetName = a.required("dataSet");
        mTemplate.rightToLeft = a.flag("rightToLeft", true);
        a.checkAllUsed();
        // Children may come in any order and number: a later <page> overwrites the paper and
        // margins, and a later <defaults> changes only the attributes it sets.
        while (nextChild()) {
            if (mXml.name() == u"page")
                readPage();
            else if (mXml.name() == u"defaults")
                readDefaults();
            else if (mXml.name() == u"band")
                readBand();
            else
                failHere(QStringLiteral("<report> cannot hold <%1>").arg(mXml.name()));
        }
    }

    void readPage()
    {
        Attributes a(mXml);
        // With no attributes a page is A4 landscape, 297 by 210 mm, with 10 mm on every side;
        // PageSetup's own values apply only to a template without a <page>.
        const QPageSize::PageSizeId id = a.choice("paper", papers, QPageSize::A4);
        const bool landscape = a.choice("orientation", orientations, true);
        // QPageSize gives the upright size (A4: 210 by 297), which is turned for landscape.
        QSizeF size = QPageSize(id).size(QPageSize::Millimeter);
        if (landscape)
            size.transpose();
        mTemplate.page.paper = size;
        mTemplate.page.margins = QMarginsF(a.number("marginLeft", 10), a.number("marginTop", 10),
                                           a.number("marginRight", 10), a.number("marginBottom", 10));
        a.checkAllUsed();
        // Any content inside <page> is skipped unread; the same holds for <defaults>.
        mXml.skipCurrentElement();
    }

    void readDefaults()
    {
        Attributes a(mXml);
        // Texts copy the defaults as they stand when read, so a <defaults> affects only <text>
        // elements that follow it in the file.
        readStyle(a, &mDefaults);
        a.checkAllUsed();
        mXml.skipCurrentElement();
    }

    void readStyle(Attributes &a, TextStyle *s)
    {
        // Each attribute falls back to the current value in *s, so an unset property comes from
        // the defaults, and theirs from TextStyle's initialisers.
        s->family = a.text("font", s->family);
        s->pixelSize = a.number("fontSize", s->pixelSize);
        s->bold = a.flag("bold", s->bold);
        s->color = a.color("color", s->color);
        s->hAlign = a.choice("align", hAligns, s->hAlign);
        s->vAlign = a.choice("verticalAlign", vAligns, s->vAlign);
        s->wordWrap = a.flag("wordWrap", s->wordWrap);
    }

    void readBand()
    {
        Attributes a(mXml);
        ReportBand band;
        // required rejects only a missing type; an empty type still reaches choice and gives
        // DetailData.
        a.required("type");
        band.kind = a.choice("type", bandKinds(), BandKind::DetailData);
        band.name = a.text("name");
        band.height = a.requiredNumber("height");
        a.checkAllUsed();
        // Kinds must strictly rise in enum order, which also forbids a second band of one kind:
        // detailData then masterData fails, and so does detailData twice.
        if (const ReportBand *last = mTemplate.bands.isEmpty() ? nullptr : &mTemplate.bands.last();
            last && int(last->kind) >= int(band.kind))
            failHere(QStringLiteral("the band '%1' must come before the band '%2'; the order is pageHeader, "
                                    "columnHeader, masterData, detailData, detailFooter, each at most once")
                         .arg(bandKindName(band.kind), bandKindName(last->kind)));
        while (nextChild())
            band.objects.append(readObject());
        mTemplate.bands.append(band);
    }

    ReportObject readObject()
    {
        static const QHash<QString, ObjectKind> kinds{
            {QStringLiteral("text"), ObjectKind::Text},
            {QStringLiteral("picture"), ObjectKind::Picture},
            {QStringLiteral("checkbox"), ObjectKind::CheckBox},
            {QStringLiteral("line"), ObjectKind::Line},
            {QStringLiteral("rectangle"), ObjectKind::Rectangle},
            {QStringLiteral("ellipse"), ObjectKind::Ellipse},
        };
        const QString element = mXml.name().toString();
        if (!kinds.contains(element))
            failHere(QStringLiteral("a band cannot hold <%1>").arg(element));
        ReportObject o;
        o.kind = kinds.value(element);
        // The reader's position just after the start tag, kept with the object.
        o.line = mXml.lineNumber();
        o.column = mXml.columnNumber();
        Attributes a(mXml);
        o.name = a.text("name");
        // Unnamed objects are exempt. Names must be unique across the whole template, not per
        // band, and case counts.
        checkUniqueName(a, o.name);
        o.rect = QRectF(a.requiredNumber("left"), a.requiredNumber("top"), a.requiredNumber("width"),
                        a.requiredNumber("height"));
        switch (o.kind) {
        case ObjectKind::Text:
            // Returns at once because readText has already checked the attributes and read the
            // element through its end tag.
            readText(a, &o);
            return o;
        case ObjectKind::Picture:
            o.field = a.required("field");
            o.center = a.flag("center", true);
            o.transparentColor = a.color("transparentColor", QColor());
            break;
        case ObjectKind::CheckBox:
            o.checked = a.flag("checked", false);
            // A check box's cross defaults to a 1.5-pixel pen, the other shapes to 1.
            readPen(a, &o, 1.5);
            break;
        case ObjectKind::Line:
        case ObjectKind::Rectangle:
        case ObjectKind::Ellipse:
            readPen(a, &o, 1);
            break;
        }
        a.checkAllUsed();
        // Non-text objects may hold no child element. With none, nextChild stops at the end tag,
        // leaving the stream ready for the band's next child.
        if (nextChild())
            failHere(QStringLiteral("<%1> cannot hold <%2>").arg(element, mXml.name()));
        return o;
    }

    void readPen(Attributes &a, ReportObject *o, double width)
    {
        o->penStyle = a.choice("lineStyle", penStyles, PenStyle::Solid);
        o->lineWidth = a.number("lineWidth", width);
        o->lineColor = a.color("lineColor", Qt::black);
    }

    void readText(Attributes &a, ReportObject *o)
    {
        // Starts from a copy of the defaults, so readStyle changes only what this element sets.
        o->style = mDefaults;
        readStyle(a, &o->style);
        o->displayFormat = a.text("format");
        o->frames = frameSides(a);
        o->frameWidth = a.number("frameWidth", 1);
        o->background = a.color("background", QColor());
        a.checkAllUsed();
        // Taken before readElementText moves to the end tag, so they mark where the text content
        // begins and anchor expression faults.
        const qint64 line = mXml.lineNumber();
        const qint64 column = mXml.columnNumber();
        // ErrorOnUnexpectedElement turns any child element inside <text> into a stream error,
        // which fails below.
        o->text = mXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (mXml.hasError())
            failHere(mXml.errorString());
        checkText(*o, line, column);
    }

    // The expressions of a text are read now, so that their faults carry their place.
    void checkText(const ReportObject &o, qint64 line, qint64 column)
    {
        ExpressionError e;
        // The parsed form serves only for checking; the object keeps the raw text.
        const std::optional<TextTemplate> text = TextTemplate::parse(o.text, &e);
        if (!text) {
            // Turns the expression's offset into a place in the file. On the text's first line it
            // counts from the content's start: column 40 and offset 3 give 44. After a break, text
            // "ab\ncd" with offset 4 has its last break at 2, so the line rises by one and the
            // column is 4 - 2 = 2.
            const QString before = o.text.left(e.offset);
            const qsizetype lastBreak = before.lastIndexOf(u'\n');
            const qint64 faultLine = line + before.count(u'\n');
            const qint64 faultColumn = lastBreak < 0 ? column + e.offset + 1 : e.offset - lastBreak;
            throw ReadFailure{faultLine, faultColumn, QStringLiteral("in the expression: %1").arg(e.message)};
        }
        for (const Expression &x : text->expressions()) {
            // Every field must name the template's data set, compared without case; the fault
            // points at the start of the text, not at the expression.
            for (const FieldRef &f : x.fields())
                if (f.dataSet.compare(mTemplate.dataSetName, Qt::CaseInsensitive) != 0)
                    throw ReadFailure{line, column,
                                      QStringLiteral("the field %1.\"%2\" names the data set '%1'; this template "
                                                     "reads '%3'")
                                          .arg(f.dataSet, f.column, mTemplate.dataSetName)};
            // Kept with the text's place because bands after this one are not read yet.
            for (const QString &band : x.aggregateBands())
                mAggregates.append({band, line, column});
        }
    }

    void checkUniqueName(const Attributes &a, const QString &name)
    {
        if (name.isEmpty())
            return;
        if (mNames.contains(name))
            a.fail(QStringLiteral("a second object named '%1'").arg(name));
        mNames.insert(name);
    }

    // An aggregate's band must be a band of records; known only once every band is read.
    void checkAggregates() const
    {
        for (const Aggregate &aggregate : mAggregates) {
            const QString &band = aggregate.band;
            const bool found = std::any_of(mTemplate.bands.begin(), mTemplate.bands.end(), [&](const ReportBand &b) {
                return b.kind == BandKind::DetailData && b.name.compare(band, Qt::CaseInsensitive) == 0;
            });
            if (!found)
                throw ReadFailure{aggregate.line, aggregate.column,
                                  QStringLiteral("SUM over '%1', which is not the detail band").arg(band)};
        }
    }

    struct Aggregate
    {
        QString band;
        qint64 line;
        qint64 column;
    };

    QXmlStreamReader mXml;
    ReportTemplate mTemplate;
    // Starts from TextStyle's initialisers until a <defaults> changes it.
    TextStyle mDefaults;
    QSet<QString> mNames;
    QList<Aggregate> mAggregates;
};

} // namespace

QString TemplateError::toString() const
{
    // Line and column print as 0 for a fault without a place.
    return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
}

std::optional<ReportTemplate> TemplateReader::read(const QByteArray &xml, const QString &fileName)
{
    // Cleared first, so a successful read leaves an empty error rather than the last failure.
    mError = {};
    try {
        // A fresh Reader per call, so no defaults, names or aggregates carry over from an earlier
        // template.
        return Reader(xml).run();
    } catch (const ReadFailure &f) {
        mError = {fileName, f.line, f.column, f.message};
        return std::nullopt;
    }
}

std::optional<ReportTemplate> TemplateReader::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened has no place in it, so line and column stay 0.
        mError = {path, 0, 0, file.errorString()};
        return std::nullopt;
    }
    return read(file.readAll(), path);
}

} // namespace sarvek::report
