#pragma once

#include <QByteArray>
#include <QString>

namespace sarvek::xls {

// The layout of a compound file (OLE2, version 3, 512-byte sectors) that holds one stream,
// such as a workbook's "Workbook". The file is head() + the stream + tail(): the stream's
// sectors come first, then the directory, the FAT and, past 109 FAT sectors, the DIFAT.
// A stream shorter than 4096 bytes must be padded to that size by the caller, so that it
// lives in ordinary sectors and no mini stream is needed.
class CompoundFile
{
public:
    static constexpr int SectorSize = 512;
    static constexpr qint64 MinStreamSize = 4096;

    CompoundFile(const QString &streamName, qint64 streamSize);

    // The 512-byte header.
    QByteArray head() const;
    // Padding of the stream's last sector, the directory, FAT and DIFAT sectors.
    QByteArray tail() const;
    qint64 fileSize() const;

    quint32 fatSectorCount() const { return mFatSectors; }
    quint32 difatSectorCount() const { return mDifatSectors; }

private:
    void computeLayout();
    quint32 directorySector() const { return mStreamSectors; }
    quint32 firstFatSector() const { return mStreamSectors + 1; }
    quint32 firstDifatSector() const { return firstFatSector() + mFatSectors; }
    quint32 sectorCount() const { return firstDifatSector() + mDifatSectors; }
    quint32 fatSectorAt(quint32 index) const { return firstFatSector() + index; }

    QByteArray directory() const;
    QByteArray fat() const;
    QByteArray difat() const;

    QString mStreamName;
    qint64 mStreamSize;
    quint32 mStreamSectors = 0;
    quint32 mFatSectors = 0;
    quint32 mDifatSectors = 0;
};

} // namespace sarvek::xls
