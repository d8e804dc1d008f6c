#pragma once
// The editable grid "importdb" of the DB Import page: the records of a loaded file, one row
// each, numbered by the file lines they start on (which the log names). The first row is the
// file's header. The user may edit any cell before the test and the import, which read the
// rows again.
#include "exchange/DelimitedReader.h"
#include "exchange/ImportFormats.h"
#include "exchange/ImportRows.h"

#include <QStringList>
#include <QTableWidget>

#include <vector>

class ImportGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ImportGrid(QWidget* parent = nullptr);

    // Shows the file's records; the blanks of the format's blank columns go (but in the
    // header row).
    void load(const std::vector<DelimitedRecord>& records, const ImportFormat& format);
    // A row as the file's cells.
    QStringList rowCells(int row) const;
    // Each record row that fits its file; the log line of each other row, with its reason,
    // is appended to skipped.
    std::vector<ImportedRow> fittingRows(const ImportFormat& format, const ImportSettings& settings,
                                         QStringList& skipped) const;

private:
    std::vector<int> m_lines; // the file line of each row
};
