#pragma once

#include "reporttemplate.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

namespace sarvek::report {

// One object as it stands on a prepared page: its look comes from the template object, its
// place (millimetres from the paper's top-left corner) and content from the layout.
struct PlacedItem
{
    const ReportObject *object = nullptr;
    QRectF rect;
    QString text;    // texts
    double textScale = 0; // a text that wraps at this scale of its size in a grown box; 0: fitted when painted
    QImage image;    // pictures
    bool checked = false; // check boxes
};

struct PreparedPage
{
    QList<PlacedItem> items;
};

// The pages of a report laid out over its data, ready to be painted on any device. It keeps
// its own copy of the template, which the placed items refer to.
class PreparedReport
{
public:
    explicit PreparedReport(std::shared_ptr<const ReportTemplate> layout);

    const ReportTemplate &layout() const { return *mLayout; }
    QString title() const { return mLayout->name; }
    QSizeF paperSize() const { return mLayout->page.paper; }

    QList<PreparedPage> pages;
    int pageCount() const { return int(pages.size()); }

    // The texts of a page in the order they were placed: band by band, object by object.
    QStringList texts(int page) const;
    // The items a named template object left on a page.
    QList<PlacedItem> itemsNamed(int page, const QString &name) const;

private:
    std::shared_ptr<const ReportTemplate> mLayout;
};

} // namespace sarvek::report
