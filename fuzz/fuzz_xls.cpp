// The spreadsheet writer. A random grid (texts of any Unicode letters, some very long,
// numbers of every kind, blanks) is written and read back by an independent reader
// (tests/xlsread.py, with xlrd); every cell must come back as written and the file's
// structure must hold no fault.

#include "dberror.h"
#include "fuzzsupport.h"
#include "xls/xlswriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <cstring>

using namespace sarvek;

namespace {

// Reads the input from the front, giving zeros once it is used up.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : mData(data)
        , mSize(size)
    {
    }
    bool atEnd() const { return mAt >= mSize; }
    uint8_t byte() { return mAt < mSize ? mData[mAt++] : 0; }
    template<typename T>
    T value()
    {
        T v{};
        uint8_t raw[sizeof(T)] = {};
        for (uint8_t &b : raw)
            b = byte();
        std::memcpy(&v, raw, sizeof v);
        return v;
    }

private:
    const uint8_t *mData;
    size_t mSize;
    size_t mAt = 0;
};

// A letter from any plane but never half of a surrogate pair: texts from the database are
// always whole.
char32_t codePoint(Input &in)
{
    const uint8_t plane = in.byte();
    const quint16 low = in.value<quint16>();
    char32_t c;
    switch (plane % 6) {
    case 0: c = 0x20 + low % 0x5F; break;             // ASCII
    case 1: c = 0x600 + low % 0x100; break;           // Arabic and Persian letters
    case 2: c = 0x1F300 + low % 0x300; break;         // pictographs beyond the basic plane
    case 3: c = 0x20000 + low % 0xA6E0; break;        // CJK beyond the basic plane
    case 4: c = low % 0x100; break;                   // Latin-1, controls included
    default: c = (char32_t(plane) << 16 | low) % 0x110000; break;
    }
    if (c >= 0xD800 && c <= 0xDFFF)
        c = 0xFFFD;
    return c;
}

// A text of up to 64 letters, repeated up to 1024 times so short inputs make long cells.
QString text(Input &in)
{
    const int length = in.byte() % 65;
    QString piece;
    for (int i = 0; i < length; ++i) {
        const char32_t c = codePoint(in);
        piece += QString::fromUcs4(&c, 1);
    }
    const int times = 1 + in.value<quint16>() % 1024;
    return piece.repeated(times);
}

QVariant cellValue(Input &in)
{
    switch (in.byte() % 8) {
    case 0:
    case 1:
    case 2:
        return text(in);
    case 3:
        return qlonglong(in.value<qint64>());
    case 4:
        return in.value<double>();
    case 5:
        return bool(in.byte() & 1);
    case 6:
        return QString();
    default:
        return QVariant();
    }
}

// The text a reader must find for a text cell: Excel keeps 32,767 UTF-16 units at most and
// never half a letter.
QString storedText(const QString &t)
{
    if (t.size() <= 32767)
        return t;
    return t.left(t.at(32766).isHighSurrogate() ? 32766 : 32767);
}

QString python()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFile::exists(debian) ? debian : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// The reader, started once and fed one file name per line.
QJsonObject readBack(const QString &path)
{
    static QProcess *reader = [] {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(python(), {QStringLiteral(SARVEK_XLSREAD_PY), QStringLiteral("--serve")});
        if (!p->waitForStarted())
            fuzz::fail("the reader starts (is python3-xlrd installed?)", p->errorString());
        return p;
    }();
    reader->write(path.toUtf8() + '\n');
    while (!reader->canReadLine()) {
        if (!reader->waitForReadyRead(60000))
            fuzz::fail("the reader answers", reader->errorString());
    }
    return QJsonDocument::fromJson(reader->readLine()).object();
}

void checkCell(const QVariant &written, const QJsonValue &read, const QString &where)
{
    const QString details = where + QStringLiteral(": wrote %1, read %2")
                                        .arg(written.toString().left(200),
                                             QString::fromUtf8(QJsonDocument(QJsonArray{read}).toJson(QJsonDocument::Compact)).left(200));
    switch (written.typeId()) {
    case QMetaType::QString:
        FUZZ_CHECK(read.toString() == storedText(written.toString()), details);
        break;
    case QMetaType::LongLong:
        FUZZ_CHECK(read.isDouble() && read.toDouble() == double(written.toLongLong()), details);
        break;
    case QMetaType::Double:
        if (std::isfinite(written.toDouble()))
            FUZZ_CHECK(read.isDouble() && read.toDouble() == written.toDouble(), details);
        else
            FUZZ_CHECK(read.isDouble() && read.toInt() == 0x24, details); // #NUM!
        break;
    case QMetaType::Bool:
        FUZZ_CHECK(read.toString() == (written.toBool() ? u"true" : u"false"), details);
        break;
    default:
        FUZZ_CHECK(read.toString().isEmpty(), details);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const int columnCount = 1 + in.byte() % 6;
    QList<XlsColumn> columns;
    for (int c = 0; c < columnCount; ++c)
        columns.append({QStringLiteral("ستون %1").arg(c + 1), in.byte() % 3 == 0 ? 0 : 100});
    // Up to 200 rows and about half a million letters, so a run stays quick.
    QList<QVariantList> rows;
    qsizetype letters = 0;
    while (!in.atEnd() && rows.size() < 200 && letters < 500000) {
        QVariantList row;
        for (int c = 0; c < columnCount && !in.atEnd(); ++c) {
            row << cellValue(in);
            letters += row.last().toString().size();
        }
        rows << row;
    }

    XlsWriter writer(QStringLiteral("فهرست"), columns);
    for (const QVariantList &row : rows)
        writer.addRow(row);
    const QString path = QDir(fuzz::scratchDir()).filePath(QStringLiteral("grid.xls"));
    try {
        writer.save(path);
    } catch (const DbError &e) {
        fuzz::fail("the grid is saved", e.message());
    }

    const QJsonObject book = readBack(path);
    FUZZ_CHECK(!book.contains(QStringLiteral("error")), QStringLiteral("xlrd refuses the file: ") + book.value(QStringLiteral("error")).toString());
    const QJsonDocument problems(QJsonArray{book[QStringLiteral("container")][QStringLiteral("problems")],
                                            book[QStringLiteral("streamProblems")], book[QStringLiteral("warnings")]});
    FUZZ_CHECK(problems.array() == (QJsonArray{QJsonArray(), QJsonArray(), QJsonArray()}),
               QString::fromUtf8(problems.toJson(QJsonDocument::Compact)));
    const QJsonArray values = book[QStringLiteral("sheets")][0][QStringLiteral("values")].toArray();
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray line = values.at(r + 1).toArray();
        for (int c = 0; c < rows[r].size(); ++c)
            checkCell(rows[r][c], line.at(c), QStringLiteral("row %1 column %2").arg(r + 1).arg(c + 1));
    }
    return 0;
}
