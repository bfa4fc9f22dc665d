/*
 * Reads text back out of PDF files with the pdftotext and pdfinfo tools and folds Persian text
 * into one comparable spelling. Each call runs a child process and waits up to 30 seconds. The
 * text functions return empty on timeout or on a non-zero exit.
 */
#include "pdftext.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace sarvek::test {

QString foldedLetters(const QString &text)
{
    // NFKC also turns Arabic presentation-form glyphs back into base letters.
    QString folded = text.normalized(QString::NormalizationForm_KC);
    // Arabic yeh and kaf become their Persian forms, and the embedding and override marks U+202A
    // to U+202E are removed.
    folded.replace(QChar(0x064A), QChar(0x06CC)).replace(QChar(0x0643), QChar(0x06A9));
    for (char16_t mark = 0x202A; mark <= 0x202E; ++mark)
        folded.remove(QChar(mark));
    // Both parentheses become '(' so that a pair compares equal whichever way round it was
    // extracted.
    folded.replace(u')', u'(');
    for (QChar &c : folded) {
        // Persian and Arabic-Indic digits become ASCII, so "۱۲۳" gives "123".
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            c = QChar(u'0' + (c.unicode() - 0x06F0));
        else if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            c = QChar(u'0' + (c.unicode() - 0x0660));
    }
    return folded.simplified();
}

QString pdfTextIn(const QString &path, const QRectF &area, int page)
{
    // At 72 dots per inch a dot is a point.
    const QRect r = QRectF(area.topLeft() * 72 / 25.4, area.size() * 72 / 25.4).toAlignedRect();
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-x"), QString::number(r.x()),
             QStringLiteral("-y"), QString::number(r.y()), QStringLiteral("-W"), QString::number(r.width()),
             QStringLiteral("-H"), QString::number(r.height()), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return foldedLetters(QString::fromUtf8(p.readAllStandardOutput()));
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // Only the letter and mark folding is done here; digits, parentheses and line breaks stay as
    // extracted.
    QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    text.replace(QChar(0x064A), QChar(0x06CC)).replace(QChar(0x0643), QChar(0x06A9));
    for (char16_t mark = 0x202A; mark <= 0x202E; ++mark)
        text.remove(QChar(mark));
    return text;
}

QString pdfInfo(const QString &path, const QString &key)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    // Lines read "Key: value". The first line starting with the key and a colon gives its trimmed
    // value; a missing key gives an empty string.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

} // namespace sarvek::test
