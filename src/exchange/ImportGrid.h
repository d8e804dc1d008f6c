#pragma once
// The editable grid "importdb" of the DB Import page: the records of a loaded file, one row
// each, numbered by the file lines they start on (which the log names). The first row is the
// file's header. The user may edit any cell before the test and the import, which read the
// rows again.
//
// The records stay as the reader gave them (a DelimitedTable: one text and the ends of its
// fields); the cells the user edits are kept beside them. A file of a few hundred thousand
// records takes memory in proportion to its size, not an object for every cell.
#include "exchange/DelimitedReader.h"
#include "exchange/ImportFormats.h"
#include "exchange/ImportRows.h"

#include <QStringList>
#include <QTableView>

#include <vector>

class ImportGridModel;

class ImportGrid : public QTableView {
    Q_OBJECT
public:
    explicit ImportGrid(QWidget* parent = nullptr);

    // Shows the file's records; the blanks of the format's blank columns go (but in the
    // header row).
    void load(DelimitedTable records, const ImportFormat& format);
    // Shows no file.
    void clear();
    int rowCount() const;
    int columnCount() const;
    // A row as the file's cells (with the user's edits).
    QStringList rowCells(int row) const;
    // Each record row that fits its file; the log line of each other row, with its reason,
    // is appended to skipped.
    std::vector<ImportedRow> fittingRows(const ImportFormat& format, const ImportSettings& settings,
                                         QStringList& skipped) const;

private:
    ImportGridModel* m_model;
};
