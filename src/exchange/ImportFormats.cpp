/*
 * Builds the six import descriptors, one for each pair of source and kind, and hands them out from
 * a table made once. Small helpers fill an ImportColumn for a plain, number, list or partner
 * column, with an empty cell storing Null unless told otherwise. build() lists each layout's
 * columns by their position from 0, and all() and of() return references into the same static
 * table.
 */
#include "exchange/ImportFormats.h"

namespace ImportFormats {

namespace {

ImportColumn col(int column, const char* target, CellType type, WhenEmpty empty = WhenEmpty::Null)
{
    ImportColumn c;
    c.column = column;
    c.target = QString::fromLatin1(target);
    c.type = type;
    c.empty = empty;
    return c;
}

// A number column that holds a value of this kind.
ImportColumn num(int column, const char* target, Plausible range, WhenEmpty empty = WhenEmpty::Null)
{
    ImportColumn c = col(column, target, CellType::Number, empty);
    c.range = range;
    return c;
}

ImportColumn listCol(int column, const char* target, int listType, const char* addedLogId)
{
    ImportColumn c = col(column, target, CellType::Text);
    c.listType = listType;
    c.addedLogId = QString::fromLatin1(addedLogId);
    return c;
}

ImportColumn partnerCol(int column, const char* target, const char* role, const char* addedLogId)
{
    ImportColumn c = col(column, target, CellType::Text);
    c.partnerRole = QString::fromLatin1(role);
    c.addedLogId = QString::fromLatin1(addedLogId);
    return c;
}

// LIST types that new fuel products, brands and expense types join, and the MID value every
// imported payment gets.
constexpr int fuelProducts = 20;
constexpr int fuelBrands = 17;
constexpr int expenseTypes = 9;
constexpr int expensePageOrigin = 5;

std::vector<ImportFormat> build()
{
    using CT = CellType;
    using WE = WhenEmpty;
    using PL = Plausible;
    std::vector<ImportFormat> formats;

    ImportFormat qf;
    qf.source = ImportSource::Quillmark;
    qf.kind = ImportKind::Fuel;
    qf.testButton = "btnT1";
    qf.importButton = "btnI1";
    qf.filterId = "imp_filter_1";
    qf.filterPattern = "*.qmf";
    // Quillmark layouts split on semicolons, Pellicor layouts on commas.
    qf.delimiter = u';';
    qf.width = 23;
    qf.table = "FUEL";
    // A line without odometer or quantity is no fill-up: it is refused.
    qf.columns = {col(0, "DATE", CT::Date),
                  col(1, "", CT::Number),
                  num(2, "ODOMETER", PL::Distance, WE::Refuse),
                  num(3, "MILEAGE", PL::Distance),
                  num(4, "QUANTITY", PL::Quantity, WE::Refuse),
                  num(5, "UNITPRICE", PL::UnitPrice),
                  num(6, "COST", PL::Cost, WE::Zero),
                  listCol(7, "PRODUCT", fuelProducts, "imp_added_product"),
                  col(8, "FULL", CT::Boolean),
                  partnerCol(9, "DEALER", "PETROLSTATION", "imp_added_station")};
    // Column 1 has no target: its cell must read as a number but is stored nowhere. An empty COST
    // stores 0, while the other empty numbers, but for the refused odometer and quantity, store
    // Null.
    formats.push_back(qf);

    ImportFormat qs;
    qs.source = ImportSource::Quillmark;
    qs.kind = ImportKind::Service;
    qs.testButton = "btnT2";
    qs.importButton = "btnI2";
    qs.filterId = "imp_filter_2";
    qs.filterPattern = "*.qmm";
    qs.delimiter = u';';
    qs.width = 26;
    qs.table = "SERVICE";
    // Columns 2 and 3 are checked text only; nameParts joins them into NAME, so "Oil change" and
    // "Filter" give "Oil change - Filter". DUEDATE uses the program's own short date format, not
    // the file's date pattern.
    qs.columns = {col(0, "DATE", CT::Date),
                  num(1, "ODOMETER", PL::Distance),
                  col(2, "", CT::Text),
                  col(3, "", CT::Text),
                  num(4, "TOTALCOST", PL::Cost),
                  col(6, "CLOSED", CT::Boolean),
                  col(10, "DUEDATE", CT::OwnDate),
                  partnerCol(16, "GARAGE", "GARAGE", "imp_added_garage")};
    qs.nameParts = std::make_pair(2, 3);
    formats.push_back(qs);

    ImportFormat qp;
    qp.source = ImportSource::Quillmark;
    qp.kind = ImportKind::Payment;
    qp.testButton = "btnT5";
    qp.importButton = "btnI5";
    qp.filterId = "imp_filter_3";
    qp.filterPattern = "*.qma";
    qp.delimiter = u';';
    qp.width = 12;
    qp.table = "EXPENSE";
    // An empty date stores today and an empty total stores 0; REMINDER uses the program's short
    // date format.
    qp.columns = {col(0, "DATE", CT::Date, WE::Today),
                  num(1, "ODOMETER", PL::Distance),
                  listCol(2, "TYPE", expenseTypes, "imp_added_type"),
                  col(3, "NAME", CT::Text),
                  num(4, "TOTAL", PL::Cost, WE::Zero),
                  col(6, "REMINDER", CT::OwnDate)};
    // Every imported payment gets CLOSED true and MID expensePageOrigin, whatever the file holds.
    qp.fixedValues = {{"CLOSED", true}, {"MID", expensePageOrigin}};
    formats.push_back(qp);

    ImportFormat pf;
    pf.source = ImportSource::Pellicor;
    pf.kind = ImportKind::Fuel;
    pf.testButton = "btnT3";
    pf.importButton = "btnI3";
    pf.filterId = "imp_filter_4";
    // All three Pellicor layouts share the *.csv filter, so only the chosen format tells them
    // apart.
    pf.filterPattern = "*.csv";
    pf.delimiter = u',';
    pf.width = 28;
    pf.table = "FUEL";
    // A line without odometer or quantity is no fill-up: it is refused.
    pf.columns = {col(0, "DATE", CT::Date),
                  num(1, "ODOMETER", PL::Distance, WE::Refuse),
                  num(2, "QUANTITY", PL::Quantity, WE::Refuse),
                  listCol(3, "PRODUCT", fuelProducts, "imp_added_product"),
                  partnerCol(4, "DEALER", "PETROLSTATION", "imp_added_station"),
                  num(5, "UNITPRICE", PL::UnitPrice),
                  col(6, "FULL", CT::Boolean),
                  listCol(10, "BRAND", fuelBrands, "imp_added_brand"),
                  num(11, "COST", PL::Cost, WE::Zero),
                  num(18, "MILEAGE", PL::Distance)};
    // ODOMETER, QUANTITY, UNITPRICE and COST cells lose their blanks on loading, while the header
    // row keeps them (see ImportGridModel::cell).
    pf.blankColumns = {1, 2, 5, 11};
    formats.push_back(pf);

    ImportFormat ps;
    ps.source = ImportSource::Pellicor;
    ps.kind = ImportKind::Service;
    ps.testButton = "btnT4";
    ps.importButton = "btnI4";
    ps.filterId = "imp_filter_5";
    ps.filterPattern = "*.csv";
    ps.delimiter = u',';
    ps.width = 29;
    ps.table = "SERVICE";
    // nameParts (2, 1) puts column 2 first, so "Brakes" in column 2 and "Front" in column 1 give
    // "Brakes - Front". An empty CLOSED stores false here, where the Quillmark service layout
    // stores Null.
    ps.columns = {col(1, "", CT::Text),
                  col(2, "", CT::Text),
                  col(3, "DATE", CT::Date),
                  num(4, "ODOMETER", PL::Distance),
                  partnerCol(6, "GARAGE", "GARAGE", "imp_added_garage"),
                  num(7, "TOTALCOST", PL::Cost),
                  col(12, "CLOSED", CT::Boolean, WE::False)};
    // Blanks go from ODOMETER and TOTALCOST.
    ps.blankColumns = {4, 7};
    ps.nameParts = std::make_pair(2, 1);
    formats.push_back(ps);

    ImportFormat pp;
    pp.source = ImportSource::Pellicor;
    pp.kind = ImportKind::Payment;
    pp.testButton = "btnT6";
    pp.importButton = "btnI6";
    pp.filterId = "imp_filter_6";
    pp.filterPattern = "*.csv";
    pp.delimiter = u',';
    pp.width = 23;
    pp.table = "EXPENSE";
    // TYPE comes first here, at column 1, and column 0 is not listed.
    pp.columns = {listCol(1, "TYPE", expenseTypes, "imp_added_type"),
                  col(2, "DATE", CT::Date, WE::Today),
                  num(5, "TOTAL", PL::Cost, WE::Zero),
                  col(14, "NAME", CT::Text),
                  col(15, "REMINDER", CT::OwnDate)};
    pp.blankColumns = {5};
    pp.fixedValues = {{"CLOSED", true}, {"MID", expensePageOrigin}};
    formats.push_back(pp);
    return formats;
}

} // namespace

const std::vector<ImportFormat>& all()
{
    // Built on the first call, with C++'s thread-safe static initialisation, and kept for the
    // program's life, so the references that of() returns stay valid.
    static const std::vector<ImportFormat> formats = build();
    return formats;
}

const ImportFormat& of(ImportSource source, ImportKind kind)
{
    // Every pair of the two enums has an entry in build(), so the front (Quillmark fill-ups) is
    // returned only for a value outside them.
    for (const ImportFormat& f : all())
        if (f.source == source && f.kind == kind)
            return f;
    return all().front();
}

} // namespace ImportFormats
