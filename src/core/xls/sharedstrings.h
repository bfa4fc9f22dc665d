#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace sarvek::xls {

class BiffBuffer;

// The workbook's shared string table: every distinct cell text once, referred to by its
// index from the cells. Written as SST with CONTINUE records and its EXTSST lookup table.
class SharedStrings
{
public:
    // Excel keeps at most this many characters in a cell.
    static constexpr int MaxTextLength = 32767;

    // The index of `text` (cut to MaxTextLength), adding it when new; counts one use.
    quint32 add(const QString &text);

    quint32 uniqueCount() const { return quint32(mStrings.size()); }
    quint32 useCount() const { return mUses; }

    // Appends the table to `stream`, which holds the Workbook stream from its first byte so
    // that its size is the stream position.
    void write(BiffBuffer &stream) const;

private:
    struct Bucket
    {
        quint32 streamPosition;
        quint16 recordOffset;
    };

    static QString cellText(const QString &text);
    static void continueRecord(BiffBuffer &stream);
    void writeLookup(BiffBuffer &stream, int bucketSize, const QList<Bucket> &buckets) const;

    QHash<QString, quint32> mIndex;
    QList<QString> mStrings;
    quint32 mUses = 0;
};

} // namespace sarvek::xls
