#pragma once
// Which lookup list each column of the schema holds a value of: the list number of LIST.TYPE
// for every column that shows a list value, whether the column refers to LIST.VALUE (most
// do) or only holds a value picked from the list (a fill-up's fuel type, an accessory, a
// depreciation model). The knowledge of the schema, not a guess from the values found: a
// renamed list value is followed by every column of its list, and by no other.
#include <QString>

#include <vector>

namespace ListColumns {

struct Column {
    const char* table;
    const char* column;
    int list; // the list number, as LIST.TYPE holds it
};

// Every column that holds a list value, with its list.
const std::vector<Column>& all();

// The columns that hold values of one list.
std::vector<Column> ofList(int list);

} // namespace ListColumns
