#include "textfold.h"

namespace sarvek {

namespace {

constexpr char16_t ArabicYeh = 0x064A;
constexpr char16_t AlefMaksura = 0x0649;
constexpr char16_t PersianYeh = 0x06CC;
constexpr char16_t ArabicKaf = 0x0643;
constexpr char16_t Keheh = 0x06A9;
constexpr char16_t Tatweel = 0x0640;

QChar folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u == ArabicYeh || u == AlefMaksura)
        return QChar(PersianYeh);
    if (u == ArabicKaf)
        return QChar(Keheh);
    if (u >= 0x0660 && u <= 0x0669)
        return QChar(u'0' + (u - 0x0660));
    if (u >= 0x06F0 && u <= 0x06F9)
        return QChar(u'0' + (u - 0x06F0));
    return c.toLower();
}

bool invisible(QChar c)
{
    // Cf holds ZWNJ, ZWJ, LRM, RLM, ALM, the embedding and isolate marks and the soft hyphen.
    return c.isSpace() || c.category() == QChar::Other_Format || c.unicode() == Tatweel;
}

} // namespace

QString foldForSearch(const QString &text)
{
    // Compatibility forms first: presentation forms of Arabic letters become the letters.
    const QString normal = text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(normal.size());
    for (QChar c : normal)
        if (!invisible(c))
            out += folded(c);
    return out;
}

bool foldedContains(const QString &text, const QString &part)
{
    return foldForSearch(text).contains(foldForSearch(part));
}

} // namespace sarvek
