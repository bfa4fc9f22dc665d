/*
 * Builds a BIFF8 byte stream in memory. beginRecord() writes the type and a zero length and
 * remembers where the header is; the value writers append payload bytes; endRecord() writes the
 * payload length back into the header. Only one record can be open at a time. Strings are stored
 * one byte per character when every character fits in a byte, otherwise as UTF-16.
 */
#include "biffbuffer.h"

#include <QtEndian>

#include <cstring>

namespace sarvek::xls {

void BiffBuffer::beginRecord(quint16 type)
{
    Q_ASSERT(mRecordStart < 0);
    // The header position is kept until endRecord(), which patches the length at offset 2 from it.
    mRecordStart = mBytes.size();
    u16(type);
    u16(0);
}

void BiffBuffer::endRecord()
{
    Q_ASSERT(mRecordStart >= 0 && recordDataSize() <= MaxRecordData);
    // For a header at 0 and a size of 14 bytes, the payload length is 14 - 0 - 4 = 10.
    qToLittleEndian<quint16>(quint16(recordDataSize()), mBytes.data() + mRecordStart + 2);
    mRecordStart = -1;
}

void BiffBuffer::record(quint16 type, const QByteArray &payload)
{
    beginRecord(type);
    append(payload);
    endRecord();
}

int BiffBuffer::recordDataSize() const
{
    return int(mBytes.size() - mRecordStart - 4);
}

void BiffBuffer::u8(quint8 value)
{
    mBytes.append(char(value));
}

void BiffBuffer::u16(quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    mBytes.append(raw, 2);
}

void BiffBuffer::u32(quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    mBytes.append(raw, 4);
}

void BiffBuffer::f64(double value)
{
    quint64 bits;
    // The double's bits are copied out unchanged so their byte order can be swapped as an integer.
    std::memcpy(&bits, &value, sizeof bits);
    char raw[8];
    qToLittleEndian(bits, raw);
    mBytes.append(raw, 8);
}

void BiffBuffer::append(const QByteArray &bytes)
{
    mBytes.append(bytes);
}

void BiffBuffer::zeros(int count)
{
    mBytes.append(count, '\0');
}

void BiffBuffer::setU32At(qsizetype position, quint32 value)
{
    qToLittleEndian(value, mBytes.data() + position);
}

bool BiffBuffer::isCompressible(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

void BiffBuffer::characters(QStringView text, bool wide)
{
    // Narrow mode keeps each character's low byte; isCompressible() decides when that loses
    // nothing.
    if (!wide) {
        for (QChar c : text)
            mBytes.append(char(c.unicode()));
        return;
    }
    const qsizetype at = mBytes.size();
    mBytes.resize(at + text.size() * 2);
    // Wide mode writes two little-endian bytes per UTF-16 unit straight into the resized space.
    qToLittleEndian<quint16>(text.utf16(), text.size(), mBytes.data() + at);
}

void BiffBuffer::shortString(QStringView text)
{
    Q_ASSERT(text.size() <= 0xFF);
    const bool wide = !isCompressible(text);
    // The length counts characters, not bytes, so "abc" is written as 03 00 61 62 63.
    u8(quint8(text.size()));
    u8(wide ? 1 : 0);
    characters(text, wide);
}

void BiffBuffer::longString(QStringView text)
{
    Q_ASSERT(text.size() <= 0xFFFF);
    const bool wide = !isCompressible(text);
    u16(quint16(text.size()));
    u8(wide ? 1 : 0);
    characters(text, wide);
}

void BiffBuffer::clear()
{
    mBytes.clear();
    mRecordStart = -1;
}

} // namespace sarvek::xls
