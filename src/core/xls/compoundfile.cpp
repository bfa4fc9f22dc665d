/*
 * Builds the bytes that surround one stream in a version 3 compound file: the header sector, then,
 * after the caller's stream, padding, one directory sector, the FAT sectors and any DIFAT sectors.
 * The constructor fixes the layout once in computeLayout. Every other method derives sector
 * numbers from the three counts it sets, so head() and tail() agree on where each sector lies.
 * Sector numbers count from the first sector after the header, and the stream occupies sectors 0
 * onward.
 */
#include "compoundfile.h"

#include <QtEndian>

#include <cstring>

namespace sarvek::xls {

namespace {
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 NoStream = 0xFFFFFFFF;
// A FAT or DIFAT sector holds 512 / 4 = 128 sector numbers.
constexpr int EntriesPerSector = CompoundFile::SectorSize / 4;
constexpr int HeaderDifatEntries = 109;
constexpr int DirectoryEntrySize = 128;

// Little-endian 32-bit words, the unit of the FAT and DIFAT sectors.
class Words
{
public:
    // Every word starts as 0xFFFFFFFF, the FreeSector mark, so any entry left unset reads as free.
    explicit Words(qsizetype count)
        : mBytes(count * 4, char(0xFF))
    {}
    void set(qsizetype index, quint32 value) { qToLittleEndian(value, mBytes.data() + index * 4); }
    QByteArray bytes() const { return mBytes; }

private:
    QByteArray mBytes;
};

void put16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void put32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry(DirectoryEntrySize, '\0');
    // The name is stored as UTF-16LE in the first 64 bytes; the constructor's assert keeps it
    // under 32 units so that it and its zero terminator fit.
    qToLittleEndian<quint16>(name.utf16(), name.size(), entry.data());
    // The name length is in bytes and includes the terminator: "Workbook" gives (8 + 1) * 2 = 18.
    put16(entry, 64, quint16((name.size() + 1) * 2));
    entry[66] = char(type);
    entry[67] = 1; // black: a tree of one node
    put32(entry, 68, NoStream);
    put32(entry, 72, NoStream);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

QByteArray unusedDirectoryEntry()
{
    QByteArray entry(DirectoryEntrySize, '\0');
    put32(entry, 68, NoStream);
    put32(entry, 72, NoStream);
    put32(entry, 76, NoStream);
    return entry;
}
} // namespace

CompoundFile::CompoundFile(const QString &streamName, qint64 streamSize)
    : mStreamName(streamName)
    , mStreamSize(streamSize)
{
    Q_ASSERT(streamSize >= MinStreamSize && streamName.size() < 32);
    computeLayout();
}

void CompoundFile::computeLayout()
{
    // Rounds up to whole sectors: a 4096-byte stream takes 8 sectors and a 4100-byte stream takes
    // 9.
    mStreamSectors = quint32((mStreamSize + SectorSize - 1) / SectorSize);
    // The FAT covers every sector, its own and the DIFAT's included; grow both until it does.
    for (;;) {
        // For an 8-sector stream, the first pass sees 9 sectors (stream plus directory) and needs
        // 1 FAT sector. The second pass sees 10 sectors, still needs 1 FAT sector, and stops. The
        // counts only grow, so the loop settles.
        const quint32 needed = (sectorCount() + EntriesPerSector - 1) / EntriesPerSector;
        const quint32 overflow = needed > HeaderDifatEntries ? needed - HeaderDifatEntries : 0;
        // Each DIFAT sector holds 127 FAT sector numbers plus a link to the next one, so this is
        // the overflow divided by 127, rounded up.
        const quint32 difat = (overflow + EntriesPerSector - 2) / (EntriesPerSector - 1);
        if (needed == mFatSectors && difat == mDifatSectors)
            return;
        mFatSectors = needed;
        mDifatSectors = difat;
    }
}

qint64 CompoundFile::fileSize() const
{
    // Adds one header sector to the counted sectors: 10 sectors give 512 + 5120 = 5632 bytes.
    return SectorSize + qint64(sectorCount()) * SectorSize;
}

QByteArray CompoundFile::head() const
{
    QByteArray header(SectorSize, '\0');
    static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(header.data(), signature, sizeof signature);
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version 3: 512-byte sectors
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // sector size 2^9
    put16(header, 32, 6);      // mini sector size 2^6
    put32(header, 44, mFatSectors);
    put32(header, 48, directorySector());
    put32(header, 56, quint32(MinStreamSize)); // mini stream cut-off
    put32(header, 60, EndOfChain);             // no mini FAT
    put32(header, 68, mDifatSectors ? firstDifatSector() : EndOfChain);
    put32(header, 72, mDifatSectors);
    // The header lists the first 109 FAT sectors itself; slots beyond mFatSectors are marked free.
    for (int i = 0; i < HeaderDifatEntries; ++i)
        put32(header, 76 + 4 * i, quint32(i) < mFatSectors ? fatSectorAt(quint32(i)) : FreeSector);
    return header;
}

QByteArray CompoundFile::tail() const
{
    // Pads the stream's last sector to a sector boundary so the directory lands at sector
    // mStreamSectors: 4100 bytes leave 4 used, so 508 bytes of padding.
    const qint64 lastSectorUse = mStreamSize % SectorSize;
    QByteArray bytes(lastSectorUse ? SectorSize - lastSectorUse : 0, '\0');
    bytes += directory();
    bytes += fat();
    bytes += difat();
    return bytes;
}

QByteArray CompoundFile::directory() const
{
    // The root entry (type 5) names entry 1, the stream (type 2), as its child. Its start is
    // EndOfChain and its size is 0 because there is no mini stream.
    QByteArray bytes = directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    bytes += directoryEntry(mStreamName, 2, NoStream, 0, quint32(mStreamSize));
    // A sector holds 512 / 128 = 4 entries, so two unused entries complete it.
    while (bytes.size() < SectorSize)
        bytes += unusedDirectoryEntry();
    return bytes;
}

QByteArray CompoundFile::fat() const
{
    Words fat(qsizetype(mFatSectors) * EntriesPerSector);
    // The stream's sectors form one chain in order, each pointing to the next.
    for (quint32 i = 0; i + 1 < mStreamSectors; ++i)
        fat.set(i, i + 1);
    fat.set(mStreamSectors - 1, EndOfChain);
    // The directory is a chain of its single sector.
    fat.set(directorySector(), EndOfChain);
    // The FAT and DIFAT sectors are marked with their own special values rather than chained.
    for (quint32 i = 0; i < mFatSectors; ++i)
        fat.set(fatSectorAt(i), FatSector);
    for (quint32 i = 0; i < mDifatSectors; ++i)
        fat.set(firstDifatSector() + i, DifatSector);
    return fat.bytes();
}

QByteArray CompoundFile::difat() const
{
    Words difat(qsizetype(mDifatSectors) * EntriesPerSector);
    quint32 fatIndex = HeaderDifatEntries;
    // Each DIFAT sector carries the next 127 FAT sector numbers after the header's 109, and its
    // last word links to the following DIFAT sector or ends the chain.
    for (quint32 sector = 0; sector < mDifatSectors; ++sector) {
        const qsizetype base = qsizetype(sector) * EntriesPerSector;
        for (int i = 0; i < EntriesPerSector - 1 && fatIndex < mFatSectors; ++i)
            difat.set(base + i, fatSectorAt(fatIndex++));
        const bool last = sector + 1 == mDifatSectors;
        difat.set(base + EntriesPerSector - 1, last ? EndOfChain : firstDifatSector() + sector + 1);
    }
    return difat.bytes();
}

} // namespace sarvek::xls
