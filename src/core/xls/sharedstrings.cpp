#include "sharedstrings.h"

#include "biffbuffer.h"

#include <algorithm>

namespace sarvek::xls {

namespace {
constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 ExtSstRecord = 0x00FF;
// Length and option byte of a string.
constexpr int StringHeaderSize = 3;
}

quint32 SharedStrings::add(const QString &text)
{
    ++mUses;
    const QString stored = cellText(text);
    const auto found = mIndex.constFind(stored);
    if (found != mIndex.constEnd())
        return found.value();
    const auto index = quint32(mStrings.size());
    mIndex.insert(stored, index);
    mStrings.append(stored);
    return index;
}

QString SharedStrings::cellText(const QString &text)
{
    if (text.size() <= MaxTextLength)
        return text;
    // Never keep half of a surrogate pair.
    const int length = text.at(MaxTextLength - 1).isHighSurrogate() ? MaxTextLength - 1 : MaxTextLength;
    return text.left(length);
}

void SharedStrings::continueRecord(BiffBuffer &stream)
{
    stream.endRecord();
    stream.beginRecord(ContinueRecord);
}

void SharedStrings::write(BiffBuffer &stream) const
{
    // Excel's own bucket size: at most 128 buckets, at least 8 strings each.
    const int bucketSize = std::max(8, int(mStrings.size() / 128) + 1);
    QList<Bucket> buckets;
    stream.beginRecord(SstRecord);
    stream.u32(mUses);
    stream.u32(uniqueCount());
    for (qsizetype i = 0; i < mStrings.size(); ++i) {
        const QString &text = mStrings.at(i);
        const bool wide = !BiffBuffer::isCompressible(text);
        const int charSize = wide ? 2 : 1;
        // A string starts in a record that holds its header and its first letter (both
        // halves of a surrogate pair).
        const int firstLetter = charSize * (!text.isEmpty() && text.front().isHighSurrogate() ? 2 : 1);
        if (stream.recordDataSize() + StringHeaderSize + firstLetter > BiffBuffer::MaxRecordData)
            continueRecord(stream);
        if (i % bucketSize == 0)
            buckets.append({quint32(stream.size()), quint16(stream.size() - stream.recordStart())});
        stream.u16(quint16(text.size()));
        stream.u8(wide ? 1 : 0);
        QStringView rest = text;
        for (;;) {
            const int room = (BiffBuffer::MaxRecordData - stream.recordDataSize()) / charSize;
            qsizetype count = std::min<qsizetype>(room, rest.size());
            // Readers decode each record's part of a string on its own: a surrogate pair
            // must not be parted by a record end.
            if (count < rest.size() && count > 0 && rest.at(count - 1).isHighSurrogate())
                --count;
            stream.characters(rest.first(count), wide);
            rest = rest.sliced(count);
            if (rest.isEmpty())
                break;
            // A string split across records goes on with a fresh option byte.
            continueRecord(stream);
            stream.u8(wide ? 1 : 0);
        }
    }
    stream.endRecord();
    writeLookup(stream, bucketSize, buckets);
}

void SharedStrings::writeLookup(BiffBuffer &stream, int bucketSize, const QList<Bucket> &buckets) const
{
    stream.beginRecord(ExtSstRecord);
    stream.u16(quint16(bucketSize));
    for (const Bucket &bucket : buckets) {
        stream.u32(bucket.streamPosition);
        stream.u16(bucket.recordOffset);
        stream.u16(0);
    }
    stream.endRecord();
}

} // namespace sarvek::xls
