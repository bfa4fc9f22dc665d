/*
 * Holds named columns with a lower-cased index for lookup, plus rows of values and a fallback
 * record for row -1.
 */
#include "dataset.h"

namespace sarvek::report {

DataSet::DataSet(const QString &name, const QStringList &columns)
    : mName(name)
    , mColumns(columns)
{
    for (int i = 0; i < columns.size(); ++i)
        mIndex.insert(columns[i].toLower(), i);
}

int DataSet::columnIndex(const QString &column) const
{
    return mIndex.value(column.toLower(), -1);
}

void DataSet::addRow(const QVariantList &values)
{
    mRows.append(values);
}

QVariant DataSet::value(int row, int column) const
{
    const QVariantList &record = row < 0 ? mFallback : mRows.at(row);
    // QList::value gives a null QVariant for column -1 or past the end.
    return record.value(column);
}

} // namespace sarvek::report
