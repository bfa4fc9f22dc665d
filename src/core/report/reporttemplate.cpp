/*
 * Lookups over a template's bands and objects, the paper's usable size, and band-kind names spelt
 * as in template files (the reader's bandKinds map uses the same words).
 */
#include "reporttemplate.h"

namespace sarvek::report {

QSizeF PageSetup::usableSize() const
{
    return {paper.width() - margins.left() - margins.right(),
            paper.height() - margins.top() - margins.bottom()};
}

// Returns the first band of the kind, or null when the template has none.
const ReportBand *ReportTemplate::band(BandKind kind) const
{
    for (const ReportBand &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// Searches every band in order and returns the first object with that name, or null.
ReportObject *ReportTemplate::object(const QString &objectName)
{
    for (ReportBand &b : bands)
        for (ReportObject &o : b.objects)
            if (o.name == objectName)
                return &o;
    return nullptr;
}

const ReportObject *ReportTemplate::object(const QString &objectName) const
{
    // Shares the non-const search; the result is handed back as const.
    return const_cast<ReportTemplate *>(this)->object(objectName);
}

QString bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader: return QStringLiteral("pageHeader");
    case BandKind::ColumnHeader: return QStringLiteral("columnHeader");
    case BandKind::MasterData: return QStringLiteral("masterData");
    case BandKind::DetailData: return QStringLiteral("detailData");
    case BandKind::DetailFooter: return QStringLiteral("detailFooter");
    }
    // Reached only for a value outside the enumeration, which gives an empty name.
    return {};
}

} // namespace sarvek::report
