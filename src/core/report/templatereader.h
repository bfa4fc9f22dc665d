#pragma once

#include "reporttemplate.h"

#include <QString>

#include <optional>

class QIODevice;

namespace sarvek::report {

// A fault in a report template, with the place in its file (lines and columns count from 1;
// 0 when the fault has no place, such as a file that cannot be opened).
struct TemplateError
{
    QString file;
    qint64 line = 0;
    qint64 column = 0;
    QString message;

    // "file:line:column: message", for logs and tests.
    QString toString() const;
};

// Reads report templates written in the program's XML template format: a <report> with one
// <page>, optional <defaults> for texts, and its bands in printing order, each holding
// <text>, <picture>, <checkbox>, <line>, <rectangle> and <ellipse> objects. Everything is
// checked while reading (elements, attributes, values, the syntax of every expression), so a
// template that reads is one the engine can lay out; a fault is reported with its place.
class TemplateReader
{
public:
    std::optional<ReportTemplate> read(const QByteArray &xml, const QString &fileName = QString());
    std::optional<ReportTemplate> readFile(const QString &path);

    const TemplateError &error() const { return mError; }

private:
    TemplateError mError;
};

} // namespace sarvek::report
