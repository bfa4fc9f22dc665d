/*
 * Maps a font family named by a template to the family used for printing. A fixed table pairs a
 * few template families with substitute families and the font files that provide them, and each
 * template family is resolved once and then answered from a static cache.
 */
#include "printfonts.h"

#include <QFontDatabase>
#include <QHash>

namespace sarvek::report {

namespace {

const QString fallbackFamily = QStringLiteral("Vazirmatn");
const QString farsiwebDir = QStringLiteral("/usr/share/fonts/truetype/farsiweb/");

struct Substitute
{
    const char *templateFamily;
    const char *family;
    const char *files[2];
};

const Substitute substitutes[] = {
    {"B Titr", "Titr", {"titr.ttf", nullptr}},
    {"B Mitra", "Nazli", {"nazli.ttf", "nazlib.ttf"}},
    {"B Traffic", "Homa", {"homa.ttf", nullptr}},
};

// The family when the system has it or its files load; empty otherwise.
QString available(const Substitute &s)
{
    const QString family = QString::fromLatin1(s.family);
    if (QFontDatabase::hasFamily(family))
        return family;
    // The family's files are registered from the fixed folder (an empty second slot is skipped)
    // and the family is checked again; a file that fails to load leaves the family unlisted.
    for (const char *file : s.files)
        if (file)
            QFontDatabase::addApplicationFont(farsiwebDir + QLatin1StringView(file));
    return QFontDatabase::hasFamily(family) ? family : QString();
}

} // namespace

QString printFontFamily(const QString &templateFamily)
{
    static QHash<QString, QString> resolved;
    if (auto it = resolved.constFind(templateFamily); it != resolved.constEnd())
        return *it;
    // A name with no table entry, or whose substitute cannot be had, keeps the fallback family;
    // matching ignores case.
    QString family = fallbackFamily;
    for (const Substitute &s : substitutes) {
        if (templateFamily.compare(QLatin1StringView(s.templateFamily), Qt::CaseInsensitive) == 0) {
            const QString found = available(s);
            if (!found.isEmpty())
                family = found;
        }
    }
    resolved.insert(templateFamily, family);
    return family;
}

} // namespace sarvek::report
