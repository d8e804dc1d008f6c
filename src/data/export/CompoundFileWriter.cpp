/*
 * Builds a compound document holding one stream and writes it to the device in one forward pass:
 * the header, then the stream sectors, one directory sector, the FAT sectors and the DIFAT
 * sectors. write first sizes the FAT and DIFAT with a loop, because FAT sectors also need FAT
 * entries of their own. It then fills the header from those counts. The helpers in the anonymous
 * namespace put little-endian integers into byte arrays, build 128-byte directory entries and turn
 * a short device write into an AppError.
 */
#include "data/export/CompoundFileWriter.h"

#include "data/AppError.h"
#include "strings/Catalogue.h"

#include <QIODevice>
#include <QtEndian>

#include <array>

namespace {

constexpr int sectorSize = 512;
// Each FAT or DIFAT entry is a 4-byte sector number, so a 512-byte sector holds 128 of them.
constexpr int entriesPerSector = sectorSize / 4;
// This is the header's own list of FAT sector numbers: 76 + 109 * 4 = 512, so the list fills the
// rest of the header sector exactly.
constexpr int headerFatEntries = 109;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 difatSector = 0xFFFFFFFC;
constexpr quint32 noStream = 0xFFFFFFFF;
constexpr qint64 miniStreamCutoff = 4096;

void put16(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

class SectorOutput {
public:
    explicit SectorOutput(QIODevice& out) : m_out(out) {}

    void write(const char* data, qint64 size)
    {
        // A zero size is skipped, so an empty padding block makes no device call. A short or
        // failed write throws, carrying the device's error text.
        if (size > 0 && m_out.write(data, size) != size)
            throw AppError(ErrorClass::InOutError,
                           QStringLiteral("Writing the workbook failed: %1")
                               .arg(m_out.errorString()));
    }
    void write(const QByteArray& data) { write(data.constData(), data.size()); }

private:
    QIODevice& m_out;
};

// One 128-byte directory entry.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start,
                          quint32 size)
{
    QByteArray e(128, '\0');
    if (type != 0) {
        // The name goes in as UTF-16 code units from offset 0. write() caps it at 31 units, so the
        // name stays inside the first 64 bytes, and the length stored at offset 64 counts the
        // terminator.
        for (int i = 0; i < name.size(); ++i)
            put16(e, i * 2, name.at(i).unicode());
        put16(e, 64, static_cast<quint16>((name.size() + 1) * 2));
    }
    e[66] = static_cast<char>(type);
    e[67] = type != 0 ? 1 : 0; // black: a tree of one node
    // The left and right siblings at offsets 68 and 72 are set empty in every entry, since each
    // level of this directory has a single entry.
    put32(e, 68, noStream);
    put32(e, 72, noStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

} // namespace

void CompoundFileWriter::write(QIODevice& out, const QString& streamName,
                               const QList<QByteArray>& streamParts)
{
    qint64 dataSize = 0;
    for (const QByteArray& part : streamParts)
        dataSize += part.size();
    // The stream is never shorter than the cut-off: 100 bytes of data give a 4096-byte stream, and
    // the directory records 4096 as its size.
    const qint64 streamSize = std::max(dataSize, miniStreamCutoff);
    if (streamSize > 0x7FFFFE00LL)
        throw refusedError(tr_("export_fit_size"));
    // 31 UTF-16 units plus the terminator fill the 64-byte name field.
    if (streamName.size() > 31)
        throw AppError(ErrorClass::InOutError, QStringLiteral("Stream name too long"));

    // Sector layout: stream, one directory sector, FAT sectors, DIFAT sectors.
    const quint32 streamSectors =
        static_cast<quint32>((streamSize + sectorSize - 1) / sectorSize);
    const quint32 dirSectors = 1;
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // More FAT sectors can call for DIFAT sectors, and those need FAT entries too, so the count
    // grows by one until the FAT covers every sector. Example: 10,000 bytes give 20 stream
    // sectors; with one FAT sector, needed = 20 + 1 + 1 + 0 = 22, which fits in 128 entries, so
    // the loop ends at once.
    for (;;) {
        // Past the header's 109 FAT numbers, each DIFAT sector holds 127. So 110 FAT sectors need
        // (1 + 126) / 127 = 1 DIFAT sector, and 237 need (128 + 126) / 127 = 2.
        difatSectors = fatSectors > headerFatEntries
                           ? (fatSectors - headerFatEntries + entriesPerSector - 2)
                                 / (entriesPerSector - 1)
                           : 0;
        const quint64 needed = quint64(streamSectors) + dirSectors + fatSectors + difatSectors;
        if (quint64(fatSectors) * entriesPerSector >= needed)
            break;
        ++fatSectors;
    }
    // Sector 0 is the first sector after the header, so the stream starts at 0 and the other
    // regions follow in the order they are written.
    const quint32 dirStart = streamSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;

    QByteArray header(sectorSize, '\0');
    static const std::array<unsigned char, 8> signature{0xD0, 0xCF, 0x11, 0xE0,
                                                        0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature.begin(), signature.end(), header.begin());
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 9);
    put16(header, 32, 6);
    put32(header, 44, fatSectors);
    put32(header, 48, dirStart);
    put32(header, 56, static_cast<quint32>(miniStreamCutoff));
    put32(header, 60, endOfChain);
    put32(header, 68, difatSectors > 0 ? difatStart : endOfChain);
    put32(header, 72, difatSectors);
    // Header FAT slots past fatSectors are marked free.
    for (quint32 i = 0; i < headerFatEntries; ++i)
        put32(header, 76 + int(i) * 4, i < fatSectors ? fatStart + i : freeSector);

    SectorOutput output(out);
    output.write(header);

    for (const QByteArray& part : streamParts)
        output.write(part);
    // The stream is padded to a whole sector: 10,000 bytes give 20 * 512 - 10,000 = 240 zero
    // bytes. A stream shorter than the cut-off is padded up to it as well.
    const qint64 padding = qint64(streamSectors) * sectorSize - dataSize;
    output.write(QByteArray(padding, '\0'));

    QByteArray directory;
    // The root's child is index 1, the stream's entry. The root gets start endOfChain and size 0
    // because the stream never goes to the mini stream.
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    directory += directoryEntry(streamName, 2, noStream, 0, static_cast<quint32>(streamSize));
    // Two empty entries pad the directory to 4 * 128 = 512 bytes, exactly one sector.
    directory += directoryEntry(QString(), 0, noStream, 0, 0);
    directory += directoryEntry(QString(), 0, noStream, 0, 0);
    output.write(directory);

    // Every entry starts as freeSector (all 0xFF bytes). The sizing loop guarantees room for every
    // entry written below.
    QByteArray fat(int(fatSectors) * sectorSize, '\xFF');
    int at = 0;
    // Each stream sector i chains to i + 1, and the last one ends the chain.
    for (quint32 i = 0; i < streamSectors; ++i, at += 4)
        put32(fat, at, i + 1 == streamSectors ? endOfChain : i + 1);
    put32(fat, at, endOfChain); // the directory's one sector
    at += 4;
    for (quint32 i = 0; i < fatSectors; ++i, at += 4)
        put32(fat, at, fatSector);
    for (quint32 i = 0; i < difatSectors; ++i, at += 4)
        put32(fat, at, difatSector);
    output.write(fat);

    // FAT sector numbers beyond the header's 109, 127 to a sector, each sector ending with
    // the number of the next one.
    for (quint32 s = 0; s < difatSectors; ++s) {
        // The 0xFF fill leaves unused slots free in the last DIFAT sector.
        QByteArray difat(sectorSize, '\xFF');
        for (quint32 i = 0; i < entriesPerSector - 1; ++i) {
            const quint32 index = headerFatEntries + s * (entriesPerSector - 1) + i;
            if (index < fatSectors)
                put32(difat, int(i) * 4, fatStart + index);
        }
        // The last 4 bytes link to the next DIFAT sector, which is written directly after this
        // one; the final sector ends the chain instead.
        put32(difat, sectorSize - 4, s + 1 < difatSectors ? difatStart + s + 1 : endOfChain);
        output.write(difat);
    }
}
