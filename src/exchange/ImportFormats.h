#pragma once
// The six kinds of delimited text file that the DB Import page reads (fill-ups, services and
// payments, each in two layouts), as one table of descriptors: the delimiter and width of each file, the date, number, Boolean and text
// columns with their targets and what an empty cell stores, the columns whose blanks are
// removed on loading, the list and partner columns, and the values every imported row gets.
// One importer (ImportRows, RecordImport) works from this table for every file.
#include <QChar>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

enum class ImportSource { Quillmark, Pellicor };
enum class ImportKind { Fuel, Service, Payment };

enum class CellType {
    Date,    // in the date pattern chosen for the file
    OwnDate, // in the program's own short date format
    Number,  // with the decimal separator chosen for the import
    Boolean,
    Text,
};

// What an empty cell stores; Refuse: the record is refused (a fill-up needs its odometer and
// quantity).
enum class WhenEmpty { Null, Zero, Today, False, Refuse };

// The values a number column may hold (ImportLimits): none below 0 and none beyond what a
// vehicle can have; a fill-up's quantity above 0.
enum class Plausible { Any, Distance, Quantity, UnitPrice, Cost };

struct ImportColumn {
    int column = 0;   // from 0
    QString target;   // the table's column; empty: the cell is only checked
    CellType type = CellType::Text;
    WhenEmpty empty = WhenEmpty::Null;
    Plausible range = Plausible::Any; // Number columns
    int listType = 0;      // the text is a LIST value; a new one joins this list
    QString partnerRole;   // the text is a PARTNER name with this role flag
    QString addedLogId;    // the log line (catalogue id) when the value or partner is new
};

struct ImportFormat {
    ImportSource source = ImportSource::Quillmark;
    ImportKind kind = ImportKind::Fuel;
    QString testButton;   // object name; its caption id is the same in lower case
    QString importButton;
    QString filterId;     // catalogue id of the open dialog's filter name
    QString filterPattern;
    QChar delimiter;
    int width = 0;
    QString table;
    std::vector<ImportColumn> columns;
    std::vector<int> blankColumns;         // blanks removed when loaded
    std::optional<std::pair<int, int>> nameParts; // NAME := first + " - " + second
    std::vector<std::pair<QString, QVariant>> fixedValues;
};

namespace ImportFormats {

const std::vector<ImportFormat>& all();
const ImportFormat& of(ImportSource source, ImportKind kind);

} // namespace ImportFormats
