// The default database against the expected shape of a version-36 file
// (tests/fixtures/schema-36.txt), its references, unique keys and first rows.
#include "data/PasswordHash.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "support/TempDatabase.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace {

// One column as the fixture describes it.
struct ColumnShape {
    QString name;
    QString type;
    bool pk = false;
    bool notNull = false;
    std::optional<QString> defaultValue;
    bool unique = false;
    QString refTable;
    QString refColumn;

    bool isReference() const { return !refTable.isEmpty(); }

    // The fixture's notation, so that a difference shows as one readable line.
    QString toLine() const
    {
        QStringList parts{name, type};
        if (pk)
            parts << QStringLiteral("PK");
        if (notNull)
            parts << QStringLiteral("NOTNULL");
        if (defaultValue)
            parts << QStringLiteral("DEFAULT=") + *defaultValue;
        if (unique)
            parts << QStringLiteral("UNIQUE");
        if (isReference())
            parts << QStringLiteral("->%1.%2").arg(refTable, refColumn);
        return parts.join(u' ');
    }
};

struct TableShape {
    QString name;
    QList<ColumnShape> columns;
};

// A reference from one column to the natural key of a master table.
struct Reference {
    QString table;
    QString column;
    QString parentTable;
    QString parentColumn;
};

QList<TableShape> readSchemaFixture()
{
    // The path is built from a compile-time macro, so the fixture is read from the source tree no
    // matter where the test binary runs; a file that cannot be opened raises an AppError and no
    // table list is returned.
    QFile file(QStringLiteral(TROVADEX_FIXTURES "/schema-36.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(QStringLiteral("EInOutError"), QStringLiteral("Cannot read %1").arg(file.fileName()));
    QList<TableShape> tables;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Splitting with SkipEmptyParts lets fixture lines use several spaces for alignment
        // without producing empty words.
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        // A TABLE line starts a new table and every later column line belongs to it;
        // words.value(1) gives an empty name, not a crash, when the name is missing.
        if (words[0] == QLatin1String("TABLE")) {
            tables.append(TableShape{words.value(1), {}});
            continue;
        }
        // A column line before the first TABLE line, or one with only a name and no type, cannot
        // be placed, so the whole read fails.
        if (tables.isEmpty() || words.size() < 2)
            throw AppError(QStringLiteral("EConvertError"), QStringLiteral("Bad fixture line: %1").arg(line));
        ColumnShape column;
        column.name = words[0];
        column.type = words[1];
        for (const QString& word : words.mid(2)) {
            if (word == QLatin1String("PK")) {
                column.pk = true;
            } else if (word == QLatin1String("NOTNULL")) {
                column.notNull = true;
            } else if (word == QLatin1String("UNIQUE")) {
                column.unique = true;
            } else if (word.startsWith(QLatin1String("DEFAULT="))) {
                // Eight is the length of "DEFAULT=", so "DEFAULT=0" stores the text "0"; the value
                // stays text so it compares with the declaration text SQLite reports.
                column.defaultValue = word.mid(8);
            } else if (word.startsWith(QLatin1String("->")) && word.count(u'.') == 1) {
                column.refTable = word.mid(2).section(u'.', 0, 0);
                column.refColumn = word.section(u'.', 1, 1);
            } else {
                throw AppError(QStringLiteral("EConvertError"), QStringLiteral("Bad fixture word: %1").arg(word));
            }
        }
        tables.last().columns.append(column);
    }
    return tables;
}

const QList<TableShape>& expectedSchema()
{
    // The function-local static parses the fixture once on first use, and every test in the
    // process then shares that one list.
    static const QList<TableShape> tables = readSchemaFixture();
    return tables;
}

const TableShape& expectedTable(const QString& name)
{
    // A linear search that returns the first table with that name, in fixture order.
    for (const TableShape& table : expectedSchema()) {
        if (table.name == name)
            return table;
    }
    // An unknown table name is an error rather than an empty shape, so a misspelt name cannot make
    // insertRow write an empty row silently.
    throw AppError(QStringLiteral("EDatabaseError"), QStringLiteral("No table %1 in the fixture").arg(name));
}

QList<Reference> expectedReferences()
{
    QList<Reference> refs;
    // References come out in fixture order, table by table and column by column, which fixes the
    // order in which insertSharedParents creates master rows.
    for (const TableShape& table : expectedSchema()) {
        for (const ColumnShape& column : table.columns) {
            if (column.isReference())
                refs.append({table.name, column.name, column.refTable, column.refColumn});
        }
    }
    return refs;
}

QString quoted(const QString& name)
{
    // Double quotes make SQLite read the name as an identifier, so table or column names that are
    // also keywords still work in built statements.
    return u'"' + name + u'"';
}

QString schemaScript(const QString& fileName)
{
    return QStringLiteral(TROVADEX_SOURCE_DIR "/src/data/schema/") + fileName;
}

// The message of the database error that the action raises, or an empty text when it succeeds.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        // An error with an empty message is turned into a placeholder text, because the empty
        // string is reserved to mean that the action succeeded.
        return e.message().isEmpty() ? std::string("(error without message)") : e.message().toStdString();
    }
    return {};
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Undoes whatever one case of a table-driven test wrote.
class Savepoint {
public:
    // A named savepoint opens a transaction when none is active, so every write made while this
    // object lives can be undone together.
    explicit Savepoint(Connection& db) : m_db(db) { m_db.exec(QStringLiteral("SAVEPOINT schema_case")); }
    ~Savepoint()
    {
        // ROLLBACK TO undoes the writes but keeps the savepoint on the stack; the RELEASE that
        // follows removes it and ends the transaction it opened.
        m_db.exec(QStringLiteral("ROLLBACK TO schema_case"));
        m_db.exec(QStringLiteral("RELEASE schema_case"));
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

private:
    Connection& m_db;
};

class SchemaTest : public ::testing::Test {
protected:
    TempDatabase m_file;
    // Members are built in declaration order, so m_file already exists and has a path when the
    // connection is opened on it.
    Connection m_db{m_file.path()};
    // Feeds the numbered text dummies so that each one within a test differs; gtest builds a new
    // fixture for each test, so numbering starts again at one.
    int m_dummyCounter = 0;

    // The column as the database file declares it, in the fixture's notation.
    QList<ColumnShape> actualColumns(const QString& table)
    {
        QList<ColumnShape> columns;
        // The CREATE statement is fetched once so the AUTOINCREMENT check below can read it for
        // every key column.
        const QString createSql =
            m_db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                .toString();
        // Ordering by cid gives declaration order, which must match the fixture's column order for
        // the line-by-line comparison; dflt_value is the default text as written in the
        // declaration.
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
            {table});
        while (q.next()) {
            ColumnShape c;
            c.name = q.value(0).toString();
            c.type = q.value(1).toString();
            c.notNull = q.value(2).toInt() != 0;
            if (!q.value(3).isNull())
                c.defaultValue = q.value(3).toString();
            if (q.value(4).toInt() == 1) {
                // Only an AUTOINCREMENT key counts as the record key of the fixture.
                c.pk = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
                // A key that lacks AUTOINCREMENT gets a marker added to its type, so its line
                // differs visibly from the fixture instead of just losing PK.
                if (!c.pk)
                    c.type += QStringLiteral("(key without AUTOINCREMENT)");
            }
            columns.append(c);
        }
        QSqlQuery fk = m_db.exec(
            QStringLiteral("SELECT \"from\", \"table\", \"to\", on_update, on_delete FROM pragma_foreign_key_list(?)"),
            {table});
        // Each foreign key row is matched to its column by name; the actions are appended only
        // when they are not ON UPDATE CASCADE and ON DELETE RESTRICT, so any other pair shows up
        // in the compared line.
        while (fk.next()) {
            for (ColumnShape& c : columns) {
                if (c.name != fk.value(0).toString())
                    continue;
                c.refTable = fk.value(1).toString();
                c.refColumn = fk.value(2).toString();
                if (fk.value(3).toString() != QLatin1String("CASCADE")
                    || fk.value(4).toString() != QLatin1String("RESTRICT"))
                    c.refColumn += QStringLiteral("(on update %1, on delete %2)")
                                       .arg(fk.value(3).toString(), fk.value(4).toString());
            }
        }
        // Only single-column unique indexes count, so a column inside a composite unique key is
        // not marked UNIQUE.
        for (const QString& column : uniqueSingleColumns(table)) {
            for (ColumnShape& c : columns) {
                if (c.name == column)
                    c.unique = true;
            }
        }
        return columns;
    }

    // Columns that carry a unique index of their own (declared UNIQUE or made by CREATE INDEX).
    QStringList uniqueSingleColumns(const QString& table, const QString& origin = {})
    {
        QStringList result;
        QSqlQuery idx = m_db.exec(
            QStringLiteral("SELECT name, origin FROM pragma_index_list(?) WHERE \"unique\" = 1 AND partial = 0"),
            {table});
        while (idx.next()) {
            // An empty origin accepts every index; otherwise only indexes of that origin count,
            // where SQLite reports "c" for CREATE INDEX, "u" for a UNIQUE constraint and "pk" for
            // a primary key.
            if (!origin.isEmpty() && idx.value(1).toString() != origin)
                continue;
            QSqlQuery info = m_db.exec(QStringLiteral("SELECT name FROM pragma_index_info(?)"), {idx.value(0)});
            QStringList cols;
            while (info.next())
                cols << info.value(0).toString();
            // Multi-column indexes are skipped here, which is what limits the result to keys of
            // one column.
            if (cols.size() == 1)
                result << cols.first();
        }
        return result;
    }

    // The value is chosen from the fixture type name, not from the type SQLite reports; any type
    // not listed gets a new numbered text, so repeated rows do not collide in unique text columns.
    QVariant dummyValue(const ColumnShape& column)
    {
        const QString& t = column.type;
        if (t == QLatin1String("INTEGER"))
            return 7;
        if (t == QLatin1String("DOUBLE"))
            return 1.5;
        if (t == QLatin1String("BOOLEAN"))
            return 1;
        if (t == QLatin1String("DATE"))
            return QStringLiteral("2024-05-31");
        if (t == QLatin1String("DATETIME"))
            return QStringLiteral("2024-05-31 12:00:00.000");
        if (t == QLatin1String("BLOB"))
            return QByteArray("\x01\x02", 2);
        return QStringLiteral("dummy-%1").arg(++m_dummyCounter);
    }

    // The key of the one master row per referenced table that rows needing a parent point to.
    static QString sharedParentKey(const QString& parentTable) { return parentTable + QStringLiteral("-parent"); }

    // Inserts a row: the given values, NULL in every other reference, the shared master row in
    // references that may not be NULL, and a typed dummy in other columns that may not be NULL.
    qint64 insertRow(const QString& table, const QMap<QString, QVariant>& values = {})
    {
        QStringList names;
        QVariantList params;
        // The fixture drives the column list, so the statement names only columns the fixture
        // knows about.
        for (const ColumnShape& column : expectedTable(table).columns) {
            // Key columns are left out so SQLite assigns the record key itself.
            if (column.pk)
                continue;
            QVariant value;
            if (values.contains(column.name))
                value = values.value(column.name);
            else if (column.isReference())
                value = column.notNull ? QVariant(sharedParentKey(column.refTable)) : QVariant();
            else if (column.notNull)
                value = dummyValue(column);
            else
                continue;
            names << quoted(column.name);
            params << value;
        }
        // One question mark per named column, so three names give "?,?,?".
        const QString placeholders = QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(u',');
        // With no columns to name, DEFAULT VALUES is used, because SQLite does not accept an empty
        // column list.
        m_db.exec(names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(quoted(table), names.join(u','), placeholders),
                  params);
        // last_insert_rowid reports the row just inserted on this connection; callers use it to
        // find that row again by rowid.
        return m_db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }

    // One master row for each referenced natural key, for rows whose reference may not be NULL.
    void insertSharedParents()
    {
        // Tracked by table, not by table and column, so a table referenced through two columns
        // gets one master row, whose key lies in the column of the first reference met.
        QSet<QString> done;
        for (const Reference& ref : expectedReferences()) {
            if (done.contains(ref.parentTable))
                continue;
            done.insert(ref.parentTable);
            // This insert goes through insertRow as well, so the master row's own required
            // references take the shared keys of their parent tables.
            insertRow(ref.parentTable, {{ref.parentColumn, sharedParentKey(ref.parentTable)}});
        }
    }

    void runScript(const QString& fileName)
    {
        QFile file(schemaScript(fileName));
        // A fatal assertion here returns only from this helper; the calling test goes on after a
        // failed script unless it checks for failure itself.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        char* err = nullptr;
        // sqlite3_exec runs every statement of the script in turn and stops at the first error,
        // writing its message into err.
        const int rc = sqlite3_exec(m_db.handle(), file.readAll().constData(), nullptr, nullptr, &err);
        const QString message = QString::fromUtf8(err ? err : "");
        // The message is copied first because sqlite3_free releases it; freeing a null pointer
        // does nothing.
        sqlite3_free(err);
        ASSERT_EQ(rc, SQLITE_OK) << qPrintable(fileName) << ": " << qPrintable(message);
    }

    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return m_db.scalar(sql, params).toLongLong();
    }
};

TEST_F(SchemaTest, FixtureDescribesFiftyTwoTables)
{
    // Fifty-two tables are expected; every other check loops over this list, so a short fixture
    // would quietly test less.
    EXPECT_EQ(expectedSchema().size(), 52);
    for (const TableShape& table : expectedSchema()) {
        SCOPED_TRACE(table.name.toStdString());
        EXPECT_FALSE(table.columns.isEmpty());
        // Every table but SETTINGS starts with its record key.
        EXPECT_EQ(table.columns.first().pk, table.name != QLatin1String("SETTINGS"));
    }
}

TEST_F(SchemaTest, TablesColumnsAndReferencesMatchTheExpectedShape)
{
    const QStringList actualTables = userTables(m_db);
    QStringList expectedTables;
    for (const TableShape& table : expectedSchema())
        expectedTables << table.name;
    // Only the expected names are sorted here, so the actual list is compared exactly in the order
    // userTables returns it.
    expectedTables.sort();
    EXPECT_EQ(actualTables, expectedTables);

    for (const TableShape& table : expectedSchema()) {
        SCOPED_TRACE(table.name.toStdString());
        QStringList expected;
        for (const ColumnShape& c : table.columns)
            expected << c.toLine();
        QStringList actual;
        for (const ColumnShape& c : actualColumns(table.name))
            actual << c.toLine();
        // Joining the lines with newlines lets a mismatch print as a readable column-by-column
        // difference instead of two lists.
        EXPECT_EQ(actual.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
}

TEST_F(SchemaTest, IntegrityAndForeignKeyChecksAreClean)
{
    // integrity_check returns the single row "ok" when it finds nothing wrong.
    EXPECT_EQ(m_db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QSqlQuery q = m_db.exec(QStringLiteral("PRAGMA foreign_key_check"));
    // foreign_key_check returns no rows when every reference has its parent; the first column of a
    // row names the table that breaks the rule.
    EXPECT_FALSE(q.next()) << "violation in " << qPrintable(q.value(0).toString());
    // A value of 1 means this connection enforces foreign keys, which the delete, rename and
    // empty-text tests all rely on.
    EXPECT_EQ(m_db.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
}

TEST_F(SchemaTest, EveryTableTakesARowWithItsReferencesNull)
{
    // Master rows are created first and kept outside each case's savepoint, so every table can
    // point its required references at them.
    insertSharedParents();
    for (const TableShape& table : expectedSchema()) {
        SCOPED_TRACE(table.name.toStdString());
        Savepoint undo(m_db);
        const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table.name)));
        // Comparing with the empty string makes gtest print the database message when the insert
        // fails.
        EXPECT_EQ("", failureOf([&] { insertRow(table.name); }));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table.name))), before + 1);
    }
}

TEST_F(SchemaTest, EmptyTextIsNoReferenceWhereNullIs)
{
    insertSharedParents();
    const QList<Reference> refs = expectedReferences();
    // Asking for more than 150 references keeps the loop from passing because the fixture lost its
    // reference markers.
    ASSERT_GT(refs.size(), 150);
    for (const Reference& ref : refs) {
        SCOPED_TRACE((ref.table + u'.' + ref.column).toStdString());
        Savepoint undo(m_db);
        // An empty text is a value, not NULL, so the foreign key applies and fails, because no
        // master row has an empty key.
        const std::string emptyText = failureOf([&] { insertRow(ref.table, {{ref.column, QStringLiteral("")}}); });
        EXPECT_TRUE(contains(emptyText, "FOREIGN KEY constraint failed")) << emptyText;
        // A reference that may be NULL is stored as NULL; one that may not gets the shared master
        // key, so the second insert must always succeed.
        const bool mayBeNull = !std::any_of(
            expectedTable(ref.table).columns.cbegin(), expectedTable(ref.table).columns.cend(),
            [&](const ColumnShape& c) { return c.name == ref.column && c.notNull; });
        const QVariant stored = mayBeNull ? QVariant() : QVariant(sharedParentKey(ref.parentTable));
        EXPECT_EQ("", failureOf([&] { insertRow(ref.table, {{ref.column, stored}}); }));
    }
}

TEST_F(SchemaTest, ReferencedMasterRowsCannotBeDeletedAndRenamesCascade)
{
    insertSharedParents();
    QSet<QString> parentsCovered;
    for (const Reference& ref : expectedReferences()) {
        SCOPED_TRACE((ref.table + u'.' + ref.column + QStringLiteral(" -> ") + ref.parentTable).toStdString());
        Savepoint undo(m_db);
        const QString parent = quoted(ref.parentTable);
        const QString key = quoted(ref.parentColumn);
        // A fresh master row with key "old-key" is made for every reference, so each case tests
        // its own parent and child inside the savepoint.
        insertRow(ref.parentTable, {{ref.parentColumn, QStringLiteral("old-key")}});
        // The child's rowid is kept to read its reference back after the rename.
        const qint64 child = insertRow(ref.table, {{ref.column, QStringLiteral("old-key")}});

        // The delete must be refused while the child still points at the row, and the count below
        // proves the master row is still there.
        const std::string refused = failureOf([&] {
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(parent, key), {QStringLiteral("old-key")});
        });
        EXPECT_TRUE(contains(refused, "FOREIGN KEY constraint failed")) << refused;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'old-key'").arg(parent, key)), 1);

        // Renaming the master key must carry "new-key" into the child through the cascading
        // update.
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = 'new-key' WHERE %2 = 'old-key'").arg(parent, key));
        EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                  .arg(quoted(ref.column), quoted(ref.table)),
                              {child})
                      .toString(),
                  QStringLiteral("new-key"));
        parentsCovered.insert(ref.parentTable + u'.' + ref.parentColumn);
    }
    // The eight parent keys that the fixture's references point to; a reference to any other key
    // makes the sets differ.
    const QSet<QString> masters{"VEHICLE.IDNAME", "PEOPLE.FULLNAME", "PARTNER.NAME", "LIST.VALUE",
                                "SITE.NAME",      "USERS.USERNAME",  "PART.PARTNUMBER", "TIRES.TIREID"};
    EXPECT_EQ(parentsCovered, masters);
}

TEST_F(SchemaTest, NaturalKeysAreUnique)
{
    // Shared master rows let the required references of each inserted row find a parent.
    insertSharedParents();
    int keys = 0;
    for (const TableShape& table : expectedSchema()) {
        for (const ColumnShape& column : table.columns) {
            if (!column.unique)
                continue;
            ++keys;
            SCOPED_TRACE((table.name + u'.' + column.name).toStdString());
            Savepoint undo(m_db);
            // When the unique column is itself a reference, a master row keyed "twice" must exist
            // first or the first insert fails on the foreign key instead.
            if (column.isReference())
                insertRow(column.refTable, {{column.refColumn, QStringLiteral("twice")}});
            insertRow(table.name, {{column.name, QStringLiteral("twice")}});
            // Other required text columns get new numbered dummies, so only the column under test
            // repeats and the failure must come from its unique key.
            const std::string second = failureOf([&] { insertRow(table.name, {{column.name, QStringLiteral("twice")}}); });
            EXPECT_TRUE(contains(second, "UNIQUE constraint failed")) << second;
        }
    }
    // The seven mended master keys, TIRES.TIREID and TIRECONFIG.VEHICLEID.
    EXPECT_EQ(keys, 9);
}

TEST_F(SchemaTest, AUniqueIndexServesAsTheParentKeyOfAReference)
{
    // VEHICLE declares IDNAME without UNIQUE; the key comes from an index of its own.
    EXPECT_EQ(uniqueSingleColumns(QStringLiteral("VEHICLE"), QStringLiteral("c")), QStringList{"IDNAME"});
    // The vehicle row is the parent the fuel inserts below point to.
    insertRow(QStringLiteral("VEHICLE"), {{QStringLiteral("IDNAME"), QStringLiteral("CAR-1")}});
    const auto addFill = [&] { insertRow(QStringLiteral("FUEL"), {{QStringLiteral("VEHICLEID"), QStringLiteral("CAR-1")}}); };
    EXPECT_EQ("", failureOf(addFill));

    // Without the unique key SQLite refuses the write outright, and indexes.sql mends that.
    m_db.exec(QStringLiteral("DROP INDEX UX_VEHICLE_IDNAME"));
    // SQLite reports "foreign key mismatch" when the parent column has no unique index, and it
    // refuses the write whatever the values are.
    EXPECT_TRUE(contains(failureOf(addFill), "foreign key mismatch"));
    runScript(QStringLiteral("indexes.sql"));
    EXPECT_EQ("", failureOf(addFill));
    // Two rows remain: the first fill and the one after indexes.sql; the refused insert wrote
    // nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = 'CAR-1'")), 2);
}

TEST_F(SchemaTest, SettingsStartAtVersion36WithTheSwitchesOff)
{
    // APPVERSION comes from a build macro, so the seed row must carry the version of the build
    // under test.
    const std::map<QString, QString> expected{
        {"DBVERSION", "36"}, {"APPVERSION", TROVADEX_VERSION}, {"RECORDID", "0"},   {"AUTOSTART", "0"},
        {"HIDEDBPATH", "0"}, {"USERLOG", "0"},                 {"CLOSEDFROZEN", "0"}, {"HIDELOGPANEL", "0"}};
    std::map<QString, QString> actual;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT PARAMETER, VALUE FROM SETTINGS"));
    while (q.next()) {
        // emplace reports false for a parameter that is already present, so a duplicate setting
        // fails the test here instead of disappearing in the map.
        EXPECT_TRUE(actual.emplace(q.value(0).toString(), q.value(1).toString()).second)
            << "twice: " << qPrintable(q.value(0).toString());
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(SchemaTest, ModuleCodesRunFromOneTo37)
{
    QList<int> ids;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ID FROM MODULEID ORDER BY ID"));
    while (q.next())
        ids << q.value(0).toInt();
    QList<int> expected;
    for (int id = 1; id <= 37; ++id)
        expected << id;
    EXPECT_EQ(ids, expected);
    // IFNULL folds NULL into the empty text, so one test catches both a missing and an empty
    // description or source.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MODULEID WHERE IFNULL(DESCRIPTION, '') = '' "
                                   "OR IFNULL(SOURCE, '') = ''")),
              0);
    // Description and source are joined with a bar so one comparison checks both texts of a row.
    const QList<std::pair<int, QString>> upgradeRows{
        {34, "PART|part"}, {35, "PART STOCK|part stock"}, {36, "PARTS USED|parts used"}, {37, "ONLINE DATE|online data"}};
    for (const auto& [id, texts] : upgradeRows) {
        EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT DESCRIPTION || '|' || SOURCE FROM MODULEID WHERE ID = ?"), {id})
                      .toString(),
                  texts);
    }
    // A new code continues after the last one.
    m_db.exec(QStringLiteral("INSERT INTO MODULEID (DESCRIPTION, SOURCE) VALUES ('X', 'x')"));
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(ID) FROM MODULEID")), 38);
}

TEST_F(SchemaTest, ReservedUsersAreAdministratorsAndOnlyAdminHasAPassword)
{
    const QString adminPassword =
        m_db.scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME = 'admin'")).toString();
    // The stored admin password must be a hash, not readable text.
    EXPECT_TRUE(PasswordHash::isHash(adminPassword));
    EXPECT_EQ(PasswordHash::check(QStringLiteral(TROVADEX_ADMIN_PASSWORD), adminPassword), PasswordHash::Check::Ok);
    EXPECT_EQ(PasswordHash::check(QStringLiteral("Admin"), adminPassword), PasswordHash::Check::Wrong);

    const QString autoPassword =
        m_db.scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME = 'auto-admin'")).toString();
    // An empty entry, the user name and the other reserved name must all be refused for the
    // auto-admin account.
    for (const QString& typed : {QString(), QStringLiteral("auto-admin"), QStringLiteral("admin")})
        EXPECT_EQ(PasswordHash::check(typed, autoPassword), PasswordHash::Check::Wrong) << qPrintable(typed);

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), 2);
    // The LIKE pattern fixes the start and the end of the module list and lets % match any codes
    // between them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE USERNAME IN ('admin', 'auto-admin') "
                                   "AND ADMINISTRATOR = 1 AND ACCESSLEVEL = ',N,S,D,' "
                                   "AND ACCESSMODULE LIKE ',1,2,3,4,5,%,74,'")),
              2);
}

TEST_F(SchemaTest, LookupValuesBelongToKnownListsAndAreActive)
{
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM LIST")), 100);
    // Casting to an integer and back to text rejects padded or zero-led types: '07' becomes 7 and
    // then '7', which differs from '07'.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LIST WHERE CAST(TYPE AS INTEGER) NOT BETWEEN 1 AND 49 "
                                   "OR CAST(CAST(TYPE AS INTEGER) AS TEXT) <> TYPE OR ACTIVE <> 1 "
                                   "OR IFNULL(TRIM(VALUE), '') = ''")),
              0);
    // The lists the first pages need most.
    for (const char* type : {"1", "4", "9", "18", "19", "24"}) {
        // Each of these lists must offer at least two values.
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM LIST WHERE TYPE = ?"), {QString::fromLatin1(type)}), 2)
            << "list " << type;
    }
}

TEST_F(SchemaTest, DepreciationModelsHoldTwentyYearsEach)
{
    struct Model {
        const char* name;
        double total;
        double firstYear;
        double lastYear;
    };
    // Each model gives the expected sum of its twenty rates and its first and last yearly rate.
    const Model models[] = {{"Low_5.3", 1.00, 0.1, 0.01}, {"Medium_5.3", 1.01, 0.15, 0.01}, {"High_5.3", 1.04, 0.22, 0.01}};
    // Sixty rows means the three models with twenty years each and no other rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEPRECIATION")), 60);
    int position = 0;
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        const QString name = QString::fromLatin1(m.name);
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT COUNT(*), MIN(YEAR), MAX(YEAR), COUNT(DISTINCT YEAR), "
                                               "SUM(DEPRATE), MIN(ID), MAX(ID) FROM DEPRECIATION WHERE MODELID = ?"),
                                {name});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 20);
        EXPECT_EQ(q.value(1).toInt(), 1);
        EXPECT_EQ(q.value(2).toInt(), 20);
        EXPECT_EQ(q.value(3).toInt(), 20);
        // A tolerance is used because the sum adds twenty floating-point rates.
        EXPECT_NEAR(q.value(4).toDouble(), m.total, 1e-9);
        // Inserted model by model, years ascending.
        EXPECT_EQ(q.value(6).toInt() - q.value(5).toInt(), 19);
        // Models are stored one after another, so Low holds IDs 1 to 20, Medium 21 to 40 and High
        // 41 to 60.
        EXPECT_EQ(q.value(5).toInt(), 1 + 20 * position++);
        EXPECT_DOUBLE_EQ(m_db.scalar(QStringLiteral("SELECT DEPRATE FROM DEPRECIATION WHERE MODELID = ? AND YEAR = 1"),
                                     {name}).toDouble(), m.firstYear);
        EXPECT_DOUBLE_EQ(m_db.scalar(QStringLiteral("SELECT DEPRATE FROM DEPRECIATION WHERE MODELID = ? AND YEAR = 20"),
                                     {name}).toDouble(), m.lastYear);
        // Each model name also has to exist in LIST with the stored type and active flag shown in
        // the expected text.
        EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT TYPE || '/' || ACTIVE FROM LIST WHERE VALUE = ?"), {name}).toString(),
                  QStringLiteral("29/1"));
    }
}

TEST_F(SchemaTest, UpgradeScriptsAddOnlyWhatIsMissing)
{
    // The snapshot joins each seeded table into one text, and every object name in sqlite_master,
    // so an added row or index changes it.
    const auto snapshot = [&] {
        return QStringList{
            m_db.scalar(QStringLiteral("SELECT group_concat(ID || DESCRIPTION || SOURCE, ';') FROM MODULEID")).toString(),
            m_db.scalar(QStringLiteral("SELECT group_concat(MODELID || YEAR || DEPRATE, ';') FROM "
                                       "(SELECT * FROM DEPRECIATION ORDER BY ID)")).toString(),
            m_db.scalar(QStringLiteral("SELECT group_concat(TYPE || VALUE, ';') FROM LIST")).toString(),
            m_db.scalar(QStringLiteral("SELECT group_concat(name, ';') FROM sqlite_master")).toString()};
    };
    // Taken before either script runs, so it shows the file as it was built.
    const QStringList built = snapshot();

    // Run again on a complete file: nothing changes.
    runScript(QStringLiteral("indexes.sql"));
    runScript(QStringLiteral("seed-upgrade.sql"));
    EXPECT_EQ(snapshot(), built);

    // On a file that lacks some of the rows, exactly those come back.
    m_db.exec(QStringLiteral("DELETE FROM MODULEID WHERE ID IN (35, 37)"));
    m_db.exec(QStringLiteral("DELETE FROM DEPRECIATION WHERE MODELID = 'Medium_5.3' AND YEAR > 10"));
    m_db.exec(QStringLiteral("DELETE FROM LIST WHERE VALUE = 'High_5.3'"));
    m_db.exec(QStringLiteral("DROP INDEX IX_FUEL_VEHICLEID_ODOMETER"));
    runScript(QStringLiteral("indexes.sql"));
    runScript(QStringLiteral("seed-upgrade.sql"));
    // The counts return to 37 modules, 60 rates and three lists of type 29, so the scripts added
    // only the missing rows and no duplicates.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MODULEID")), 37);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEPRECIATION")), 60);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = 'Medium_5.3'")), 20);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LIST WHERE TYPE = '29'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_FUEL_VEHICLEID_ODOMETER'")), 1);
    // Year 15 is one of the deleted years, so its rate shows that the restored rows carry the
    // seeded values, not placeholders.
    EXPECT_DOUBLE_EQ(
        m_db.scalar(QStringLiteral("SELECT DEPRATE FROM DEPRECIATION WHERE MODELID = 'Medium_5.3' AND YEAR = 15"))
            .toDouble(),
        0.03);
}

} // namespace
