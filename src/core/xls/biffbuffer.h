#pragma once

#include <QByteArray>
#include <QString>

namespace sarvek::xls {

// Little-endian bytes of a BIFF8 stream, written record by record: beginRecord() opens a
// record, the value writers fill it and endRecord() sets its length.
class BiffBuffer
{
public:
    // The largest payload of one record; longer data go on in CONTINUE records.
    static constexpr int MaxRecordData = 8224;

    void beginRecord(quint16 type);
    void endRecord();
    // One whole record with the given payload.
    void record(quint16 type, const QByteArray &payload = {});
    // Payload bytes written so far into the open record.
    int recordDataSize() const;
    // Position of the open record's header.
    qsizetype recordStart() const { return mRecordStart; }

    void u8(quint8 value);
    void u16(quint16 value);
    void u32(quint32 value);
    void f64(double value);
    void append(const QByteArray &bytes);
    void zeros(int count);
    void setU32At(qsizetype position, quint32 value);

    // Characters as BIFF8 stores them: one byte each when all fit in Latin-1, else UTF-16.
    static bool isCompressible(QStringView text);
    void characters(QStringView text, bool wide);
    // A string with a one-byte (short) or two-byte length, its option byte and characters.
    void shortString(QStringView text);
    void longString(QStringView text);

    qsizetype size() const { return mBytes.size(); }
    const QByteArray &bytes() const { return mBytes; }
    void reserve(qsizetype size) { mBytes.reserve(size); }
    void clear();

private:
    QByteArray mBytes;
    qsizetype mRecordStart = -1;
};

} // namespace sarvek::xls
