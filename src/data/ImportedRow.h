#pragma once
// One row of an imported file as RecordImport writes it.
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// A list value or partner name a row refers to: it is created when it does not exist.
struct ImportReference {
    int listType = 0;    // a LIST value of this list, or
    QString partnerRole; // a PARTNER name with this role flag (a column of PARTNER)
    QString value;
    QString addedLogId;  // the log line (catalogue id) when it is created
};

// One row to write: its table and column values (every row also gets the vehicle), and the
// file line it came from.
struct ImportedRow {
    int fileLine = 0;
    QString table;
    std::vector<std::pair<QString, QVariant>> values;
    std::vector<ImportReference> references;
};
