#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace sarvek::report {

// The records a report reads: named columns (looked up without regard to letter case, as
// templates write them) and rows of values. Bands outside the detail read the fallback
// record while there are no rows, so a document without lines still shows its header.
class DataSet
{
public:
    DataSet() = default;
    DataSet(const QString &name, const QStringList &columns);

    const QString &name() const { return mName; }
    const QStringList &columns() const { return mColumns; }
    // -1 when there is no such column.
    int columnIndex(const QString &column) const;

    void addRow(const QVariantList &values);
    int rowCount() const { return int(mRows.size()); }
    // Row -1 is the fallback record. Missing values are null.
    QVariant value(int row, int column) const;

    void setFallbackRecord(const QVariantList &values) { mFallback = values; }

private:
    QString mName;
    QStringList mColumns;
    QHash<QString, int> mIndex;
    QList<QVariantList> mRows;
    QVariantList mFallback;
};

} // namespace sarvek::report
