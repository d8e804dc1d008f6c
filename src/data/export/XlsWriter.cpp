#include "data/export/XlsWriter.h"

#include "data/AppError.h"
#include "data/export/CompoundFileWriter.h"
#include "data/export/SpreadsheetCellWriter.h"
#include "data/export/SpreadsheetTable.h"

#include <QHash>
#include <QtEndian>

#include <cmath>

namespace {

// Record types.
constexpr quint16 recBof = 0x0809;
constexpr quint16 recEof = 0x000A;
constexpr quint16 recCodepage = 0x0042;
constexpr quint16 recWindow1 = 0x003D;
constexpr quint16 recDateMode = 0x0022;
constexpr quint16 recFont = 0x0031;
constexpr quint16 recFormat = 0x041E;
constexpr quint16 recXf = 0x00E0;
constexpr quint16 recStyle = 0x0293;
constexpr quint16 recBoundSheet = 0x0085;
constexpr quint16 recSst = 0x00FC;
constexpr quint16 recContinue = 0x003C;
constexpr quint16 recExtSst = 0x00FF;
constexpr quint16 recDimensions = 0x0200;
constexpr quint16 recWindow2 = 0x023E;
constexpr quint16 recLabelSst = 0x00FD;
constexpr quint16 recNumber = 0x0203;
constexpr quint16 recRk = 0x027E;

constexpr int maxRecordData = 8224;

// Cell formats (XF indexes): 0-14 the style formats every workbook has, 15 the default cell
// format, then ours.
constexpr quint16 xfGeneral = 15;
constexpr quint16 xfDate = 16;
constexpr quint16 xfDateTime = 17;
constexpr quint16 formatDate = 164;
constexpr quint16 formatDateTime = 165;

// Little-endian byte buffer.
class Bytes {
public:
    QByteArray data;

    void u8(quint8 v) { data.append(static_cast<char>(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }
    void f64(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        data.append(b, 8);
    }
    void record(quint16 type, const QByteArray& body)
    {
        u16(type);
        u16(static_cast<quint16>(body.size()));
        data.append(body);
    }
    qsizetype size() const { return data.size(); }
};

bool fitsOneByte(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// The characters of a text: one byte each when every one fits (the "compressed" form),
// otherwise UTF-16LE.
void appendChars(Bytes& b, const QString& text, bool compressed)
{
    for (const QChar c : text) {
        if (compressed)
            b.u8(static_cast<quint8>(c.unicode()));
        else
            b.u16(c.unicode());
    }
}

// A text with a 16-bit length (FORMAT) or an 8-bit one (FONT, BOUNDSHEET).
QByteArray unicodeString(const QString& text, bool shortLength)
{
    Bytes b;
    const bool compressed = fitsOneByte(text);
    if (shortLength)
        b.u8(static_cast<quint8>(text.size()));
    else
        b.u16(static_cast<quint16>(text.size()));
    b.u8(compressed ? 0 : 1);
    appendChars(b, text, compressed);
    return b.data;
}

// The shared string table: SST record and its CONTINUE records, split as the format wants
// (a string's header never split, a continued character run starting with its own option
// byte), plus the EXTSST index of every bucket's first string.
class SharedStrings {
public:
    quint32 indexOf(const QString& text)
    {
        ++m_total;
        const auto it = m_index.constFind(text);
        if (it != m_index.constEnd())
            return it.value();
        const quint32 index = static_cast<quint32>(m_strings.size());
        m_index.insert(text, index);
        m_strings.append(text);
        return index;
    }

    // Appends SST, CONTINUE and EXTSST records to `out`, whose size is the stream offset.
    void appendTo(Bytes& out) const
    {
        const quint16 bucketSize =
            static_cast<quint16>(std::max<qsizetype>(8, m_strings.size() / 128 + 1));
        Bytes ext;
        ext.u16(bucketSize);

        QByteArray record;
        qsizetype recordStart = 0;
        quint16 recordType = recSst;
        auto startRecord = [&](quint16 type) {
            recordType = type;
            recordStart = out.size();
            record.clear();
        };
        auto flush = [&]() { out.record(recordType, record); };
        auto room = [&]() { return maxRecordData - record.size(); };

        startRecord(recSst);
        Bytes head;
        head.u32(m_total);
        head.u32(static_cast<quint32>(m_strings.size()));
        record.append(head.data);

        for (qsizetype i = 0; i < m_strings.size(); ++i) {
            const QString& s = m_strings.at(i);
            const bool compressed = fitsOneByte(s);
            const int charSize = compressed ? 1 : 2;
            const int needed = 3 + (s.isEmpty() ? 0 : charSize);
            if (room() < needed) {
                flush();
                startRecord(recContinue);
            }
            if (i % bucketSize == 0) {
                ext.u32(static_cast<quint32>(recordStart + 4 + record.size()));
                ext.u16(static_cast<quint16>(4 + record.size()));
                ext.u16(0);
            }
            Bytes h;
            h.u16(static_cast<quint16>(s.size()));
            h.u8(compressed ? 0 : 1);
            record.append(h.data);
            qsizetype done = 0;
            while (done < s.size()) {
                if (room() < charSize) {
                    flush();
                    startRecord(recContinue);
                    record.append(static_cast<char>(compressed ? 0 : 1));
                }
                const qsizetype take = std::min<qsizetype>(s.size() - done, room() / charSize);
                Bytes chars;
                appendChars(chars, s.mid(done, take), compressed);
                record.append(chars.data);
                done += take;
            }
        }
        flush();
        out.record(recExtSst, ext.data);
    }

private:
    QHash<QString, quint32> m_index;
    QList<QString> m_strings;
    quint32 m_total = 0;
};

// The cell records of the sheet.
class SheetCells : public SpreadsheetCellWriter {
public:
    explicit SheetCells(SharedStrings& strings)
        : SpreadsheetCellWriter({QStringLiteral(".xls"), XlsWriter::maxRows,
                                 XlsWriter::maxColumns, XlsWriter::maxTextLength}),
          m_strings(strings)
    {
    }

    Bytes& bytes() { return m_out; }

protected:
    void writeText(qint64 row, int column, const QString& value) override
    {
        cellHeader(recLabelSst, 10, row, column, xfGeneral);
        m_out.u32(m_strings.indexOf(value));
    }

    void writeNumber(qint64 row, int column, double value, NumberFormat format) override
    {
        const quint16 xf = format == NumberFormat::Date       ? xfDate
                           : format == NumberFormat::DateTime ? xfDateTime
                                                              : xfGeneral;
        // Whole numbers that fit 30 bits go into the shorter RK record.
        if (value == std::trunc(value) && std::abs(value) < (1 << 29)) {
            cellHeader(recRk, 10, row, column, xf);
            m_out.u32((static_cast<quint32>(static_cast<qint32>(value)) << 2) | 0x2);
            return;
        }
        cellHeader(recNumber, 14, row, column, xf);
        m_out.f64(value);
    }

private:
    void cellHeader(quint16 type, quint16 length, qint64 row, int column, quint16 xf)
    {
        m_out.u16(type);
        m_out.u16(length);
        m_out.u16(static_cast<quint16>(row));
        m_out.u16(static_cast<quint16>(column));
        m_out.u16(xf);
    }

    SharedStrings& m_strings;
    Bytes m_out;
};

QByteArray bof(quint16 substreamType)
{
    Bytes b;
    b.u16(0x0600); // BIFF8
    b.u16(substreamType);
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0);
    b.u32(0x00000006);
    return b.data;
}

QByteArray font()
{
    Bytes b;
    b.u16(200);    // 10 points
    b.u16(0);      // no attributes
    b.u16(0x7FFF); // automatic colour
    b.u16(400);    // normal weight
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.data.append(unicodeString(QStringLiteral("Arial"), true));
    return b.data;
}

QByteArray format(quint16 index, const QString& code)
{
    Bytes b;
    b.u16(index);
    b.data.append(unicodeString(code, false));
    return b.data;
}

QByteArray xf(quint16 fontIndex, quint16 formatIndex, bool style, quint8 usedAttributes)
{
    Bytes b;
    b.u16(fontIndex);
    b.u16(formatIndex);
    b.u16(style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell the Normal style
    b.u8(0x20);                      // bottom aligned
    b.u8(0);
    b.u8(0);
    b.u8(usedAttributes);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0); // pattern colours: automatic
    return b.data;
}

// The workbook globals: settings, fonts, formats, the sheet's entry and the string table.
// The sheet's stream offset is patched in once the size of all this is known.
QByteArray globals(const SharedStrings& strings, SpreadsheetDateStyle dateStyle)
{
    Bytes out;
    out.record(recBof, bof(0x0005));
    {
        Bytes b;
        b.u16(0x04B0); // UTF-16
        out.record(recCodepage, b.data);
    }
    {
        Bytes b;
        for (const quint16 v : {0x0000, 0x0000, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258})
            b.u16(v);
        out.record(recWindow1, b.data);
    }
    {
        Bytes b;
        b.u16(0); // dates count from 1900
        out.record(recDateMode, b.data);
    }
    for (int i = 0; i < 4; ++i)
        out.record(recFont, font());
    out.record(recFormat, format(formatDate, spreadsheetDateFormat(dateStyle)));
    out.record(recFormat, format(formatDateTime, spreadsheetDateTimeFormat(dateStyle)));
    out.record(recXf, xf(0, 0, true, 0x00));
    for (quint16 i = 1; i < 15; ++i)
        out.record(recXf, xf(i < 3 ? 1 : (i < 5 ? 2 : 0), 0, true, 0xF4));
    out.record(recXf, xf(0, 0, false, 0x00));
    // Cell formats that set their own number format (and the rest as they stand).
    out.record(recXf, xf(0, formatDate, false, 0xFC));
    out.record(recXf, xf(0, formatDateTime, false, 0xFC));
    {
        Bytes b;
        b.u16(0x8000); // built-in style on XF 0
        b.u8(0);       // "Normal"
        b.u8(0xFF);
        out.record(recStyle, b.data);
    }
    const qsizetype sheetOffsetAt = out.size() + 4;
    {
        Bytes b;
        b.u32(0); // stream offset of the sheet's BOF, patched below
        b.u8(0);  // visible
        b.u8(0);  // worksheet
        b.data.append(unicodeString(QStringLiteral("Sheet"), true));
        out.record(recBoundSheet, b.data);
    }
    strings.appendTo(out);
    out.record(recEof, {});
    qToLittleEndian(static_cast<quint32>(out.size()), out.data.data() + sheetOffsetAt);
    return out.data;
}

} // namespace

void XlsWriter::write(const SpreadsheetTable& table, QIODevice& out, const SpreadsheetProgress& progress)
{
    SharedStrings strings;
    SheetCells cells(strings);
    cells.writeTable(table, progress);
    const auto columns = static_cast<quint16>(table.columnCount());

    Bytes sheetHead;
    sheetHead.record(recBof, bof(0x0010));
    {
        Bytes b;
        b.u32(0);
        b.u32(columns > 0 ? static_cast<quint32>(table.rowCount() + 1) : 0);
        b.u16(0);
        b.u16(columns);
        b.u16(0);
        sheetHead.record(recDimensions, b.data);
    }
    Bytes sheetTail;
    {
        Bytes b;
        b.u16(0x06B6); // grid, headers, zeros, selected sheet
        b.u16(0);
        b.u16(0);
        b.u16(0x40);
        b.u16(0);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        sheetTail.record(recWindow2, b.data);
    }
    sheetTail.record(recEof, {});

    CompoundFileWriter::write(out, QStringLiteral("Workbook"),
                              {globals(strings, table.dateStyle()), sheetHead.data,
                               cells.bytes().data, sheetTail.data});
}
