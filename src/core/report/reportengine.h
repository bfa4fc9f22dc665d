#pragma once

#include "dataset.h"
#include "preparedreport.h"
#include "reporttemplate.h"
#include "templatereader.h"

#include <optional>

namespace sarvek::report {

// Lays a template out over a data set: the page header and the column header at the top of
// every page, the master band once, the detail band once per record flowing over as many
// pages as it needs, and the detail footer once after the last record (on a new page when
// it does not fit below it).
class ReportEngine
{
public:
    // Fails only when the template reads a column the data set does not have; error() then
    // names the object's place in the template file.
    std::optional<PreparedReport> prepare(const ReportTemplate &layout, const DataSet &data);

    const TemplateError &error() const { return mError; }

private:
    TemplateError mError;
};

} // namespace sarvek::report
