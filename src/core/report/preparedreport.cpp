/*
 * Both queries walk one page's placed items in placement order and keep those whose template
 * object has the asked kind or name; the page index must lie within pages.
 */
#include "preparedreport.h"

namespace sarvek::report {

PreparedReport::PreparedReport(std::shared_ptr<const ReportTemplate> layout)
    : mLayout(std::move(layout))
{}

QStringList PreparedReport::texts(int page) const
{
    QStringList out;
    for (const PlacedItem &item : pages.at(page).items)
        if (item.object->kind == ObjectKind::Text)
            out << item.text;
    return out;
}

QList<PlacedItem> PreparedReport::itemsNamed(int page, const QString &name) const
{
    QList<PlacedItem> out;
    for (const PlacedItem &item : pages.at(page).items)
        if (item.object->name == name)
            out << item;
    return out;
}

} // namespace sarvek::report
