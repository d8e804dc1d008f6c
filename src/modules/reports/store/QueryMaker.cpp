/*
 * Turns a Choice into the lines of one SELECT on one module's table, or into a refusal text with
 * no lines. modules() maps each module's text to its table. columns() reads that table's columns
 * with a class for each declared type, leaving out the users' password column. operators() and
 * literal() decide, per class, which comparisons may be written and how a typed value is spelled
 * inline. build matches every chosen name case-insensitively against the columns read and writes
 * only the name quoted by SqlIdentifier, so no typed name reaches the text as typed.
 * distinctValues separately lists up to a given number of a column's values.
 */
#include "modules/reports/store/QueryMaker.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/SqlIdentifier.h"
#include "data/SqliteStatement.h"
#include "strings/Catalogue.h"

#include <QLocale>

#include <cmath>

namespace QueryMaker {

namespace {

// Only these may wrap a chosen column; build refuses any other aggregate.
const QStringList aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MIN"),
                                QStringLiteral("MAX"), QStringLiteral("AVG")};

// Because columns() drops this column, it can be neither selected, filtered on, grouped nor
// ordered by through build.
bool hiddenColumn(const QString& table, const QString& column)
{
    return table.compare(QLatin1String("USERS"), Qt::CaseInsensitive) == 0
           && column.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0;
}

// The pointer refers into the given list and holds only while that list lives; build keeps its
// list for the whole call.
const Column* findColumn(const QList<Column>& columns, const QString& name)
{
    for (const Column& c : columns)
        if (c.offered() && c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

const QList<Module>& modules()
{
    // A function-local static, built once on the first call.
    static const QList<Module> list = [] {
        QList<Module> l;
        for (const char* name : {"ACCESSORY", "ACCIDENT", "BREAKDOWN", "DOCUMENT", "EXCHANGE", "EXPENSE", "FUEL",
                                 "INCOME", "MAINTENANCE", "NOTE", "PART", "PARTINVENTORY", "PARTNER", "PARTUSED",
                                 "PEOPLE", "PURCHASEORDERITEMS", "PURCHASEORDER", "SERVICE", "SERVICEITEM", "TIRE",
                                 "TRIP", "VEHICLE", "WORKORDERITEMS", "WORKORDER"}) {
            const QString text = QString::fromLatin1(name);
            QString table = text;
            // Only these two module texts differ from their tables: PURCHASEORDERITEMS reads
            // POITEMS and WORKORDERITEMS reads WOITEMS.
            if (text == QLatin1String("PURCHASEORDERITEMS"))
                table = QStringLiteral("POITEMS");
            else if (text == QLatin1String("WORKORDERITEMS"))
                table = QStringLiteral("WOITEMS");
            l.append({text, table});
        }
        return l;
    }();
    return list;
}

QString tableOf(const QString& moduleText)
{
    // The match is exact and case-sensitive; an unknown text yields an empty name, which build
    // refuses.
    for (const Module& m : modules())
        if (m.text == moduleText)
            return m.table;
    return QString();
}

ColumnClass classOf(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    // The order of the tests matters: "DATETIME" also starts with "DATE", so it is tested first.
    // Containment makes "BIGINT" Integer and "FLOAT" Float. Only exactly "TEXT" is LongText, and
    // "VARCHAR(40)" falls through to Text.
    if (t.startsWith(QLatin1String("DATETIME")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return ColumnClass::DateTime;
    if (t.startsWith(QLatin1String("DATE")))
        return ColumnClass::Date;
    if (t.startsWith(QLatin1String("BOOL")))
        return ColumnClass::Boolean;
    if (t.contains(QLatin1String("INT")))
        return ColumnClass::Integer;
    if (t.contains(QLatin1String("DOUBLE")) || t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL")))
        return ColumnClass::Float;
    if (t == QLatin1String("TEXT") || t.contains(QLatin1String("MEMO")) || t.contains(QLatin1String("CLOB")))
        return ColumnClass::LongText;
    if (t.contains(QLatin1String("CHAR")))
        return ColumnClass::Text;
    return ColumnClass::Other;
}

QList<Column> columns(const Connection& connection, const QString& table)
{
    const QString quotedTable = SqlIdentifier::table(connection, table);
    (void)quotedTable; // the name exists
    // The table name is bound, not spliced, and cid keeps declaration order.
    SqliteStatement st(connection.handle(), QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
    st.bind({table});
    QList<Column> list;
    while (st.step()) {
        const QString name = st.value(0).toString();
        if (!hiddenColumn(table, name))
            list.append({name, classOf(st.value(1).toString())});
    }
    return list;
}

QStringList operators(ColumnClass kind)
{
    // Integer and Float columns get six comparisons, Boolean columns only = and <>, and Text,
    // LongText and Date only = and <>. Any other class gets none, so build refuses a condition on
    // it. The leading empty entry never passes build, which refuses an empty operator.
    switch (kind) {
    case ColumnClass::Text:
    case ColumnClass::LongText:
    case ColumnClass::Date:
        return {QString(), QStringLiteral("="), QStringLiteral("<>")};
    case ColumnClass::Integer:
    case ColumnClass::Float:
        return {QString(),          QStringLiteral("<"),  QStringLiteral("<="), QStringLiteral("="),
                QStringLiteral(">="), QStringLiteral(">"), QStringLiteral("<>")};
    case ColumnClass::Boolean:
        return {QStringLiteral("="), QStringLiteral("<>")};
    default:
        return {};
    }
}

QStringList distinctValues(const Connection& connection, const QString& table, const QString& column, int limit)
{
    const QString t = SqlIdentifier::table(connection, table);
    const QString c = SqlIdentifier::column(connection, table, column);
    // Each value is listed once, in the order of its first row. For values B, A, B in rowids 1 to
    // 3, the result is B, A. Nulls are skipped.
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT CAST(%1 AS TEXT) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1 "
                                      "ORDER BY MIN(rowid) LIMIT ?")
                           .arg(c, t));
    st.bind({limit});
    QStringList values;
    while (st.step())
        values.append(st.value(0).toString());
    return values;
}

// An empty result means the value is refused; build reports it with the column's name.
QString literal(ColumnClass kind, const QString& value)
{
    switch (kind) {
    case ColumnClass::Text:
    case ColumnClass::LongText:
    case ColumnClass::Date: {
        QString v = value;
        // Quotes are doubled, so O'Neil becomes 'O''Neil'.
        v.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    }
    case ColumnClass::Integer:
    case ColumnClass::Float: {
        bool ok = false;
        // The C locale reads only a decimal point, so "1,5" is refused, and so are infinity and
        // NaN.
        const double number = QLocale::c().toDouble(value.trimmed(), &ok);
        if (!ok || !std::isfinite(number))
            return QString();
        // On an Integer column, "42.0" becomes 42, while "42.5" stays fractional. Other numbers
        // keep 17 significant digits, so 0.1 becomes 0.10000000000000001.
        if (kind == ColumnClass::Integer && number == double(qint64(number)))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    case ColumnClass::Boolean: {
        // After trimming, 1, 0, true and false are accepted in any case; "yes" is refused.
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("1") || v == QLatin1String("true"))
            return QStringLiteral("1");
        if (v == QLatin1String("0") || v == QLatin1String("false"))
            return QStringLiteral("0");
        return QString();
    }
    default:
        return QString();
    }
}

Built build(const Connection& connection, const Choice& choice)
{
    Built built;
    const QString table = tableOf(choice.module);
    if (table.isEmpty()) {
        built.refusal = tr_("qm_refused_module");
        return built;
    }
    const QString quotedTable = SqlIdentifier::table(connection, table);
    const QList<Column> cols = columns(connection, table);
    // refuse empties the lines before returning a copy, so no partial statement goes with a
    // refusal.
    auto refuse = [&built](const QString& text) {
        built.lines.clear();
        built.refusal = text;
        return built;
    };
    auto name = [&cols](const QString& column) -> QString {
        const Column* c = findColumn(cols, column);
        return c ? SqlIdentifier::quoted(c->name) : QString();
    };
    // An empty column means nothing is chosen and succeeds with out untouched. With numeric set,
    // the column must report numeric().
    auto term = [&](const QString& column, const QString& aggregate, bool numeric, QString& out) {
        if (column.isEmpty())
            return true;
        const Column* c = findColumn(cols, column);
        if (!c || (numeric && !c->numeric()))
            return false;
        if (!aggregate.isEmpty() && !aggregates.contains(aggregate))
            return false;
        const QString q = SqlIdentifier::quoted(c->name);
        out = aggregate.isEmpty() ? q : aggregate + QLatin1Char('(') + q + QLatin1Char(')');
        return true;
    };

    QString x, y;
    if (!term(choice.x, choice.math1, false, x))
        return refuse(tr_("qm_refused_column").arg(choice.x));
    if (!term(choice.y, choice.math2, true, y))
        return refuse(tr_("qm_refused_column").arg(choice.y));
    // At least one of the two terms must be chosen.
    if (x.isEmpty() && y.isEmpty())
        return refuse(tr_("qm_refused_select"));
    QStringList selected;
    for (const QString& t : {x, y})
        if (!t.isEmpty())
            selected.append(t);
    // For example, x NAME and y COST with SUM give SELECT NAME, SUM(COST) FROM the table, each
    // name quoted by SqlIdentifier.
    built.lines.append(QStringLiteral("SELECT ") + selected.join(QLatin1String(", ")) + QStringLiteral(" FROM ")
                       + quotedTable);

    if (!choice.condColumn.isEmpty()) {
        const Column* c = findColumn(cols, choice.condColumn);
        if (!c)
            return refuse(tr_("qm_refused_column").arg(choice.condColumn));
        const QStringList ops = operators(c->kind);
        if (ops.isEmpty())
            return refuse(tr_("qm_refused_condition").arg(c->name));
        // The operator must be one that the column's class offers.
        if (choice.condOperator.isEmpty() || !ops.contains(choice.condOperator))
            return refuse(tr_("qm_refused_operator"));
        const QString value = literal(c->kind, choice.condValue);
        if (value.isEmpty())
            return refuse(tr_("qm_refused_value").arg(choice.condValue, c->name));
        // No spaces are added, so COST with ">=" and "10" gives WHERE COST>=10 with the name
        // quoted.
        built.lines.append(QStringLiteral("WHERE ") + SqlIdentifier::quoted(c->name) + choice.condOperator + value);
    }
    if (!choice.group.isEmpty()) {
        const QString g = name(choice.group);
        if (g.isEmpty())
            return refuse(tr_("qm_refused_column").arg(choice.group));
        built.lines.append(QStringLiteral("GROUP BY ") + g);
    }
    if (!choice.order.isEmpty()) {
        const QString o = name(choice.order);
        if (o.isEmpty())
            return refuse(tr_("qm_refused_column").arg(choice.order));
        QString line = QStringLiteral("ORDER BY ") + o;
        // Any other direction adds no keyword, which SQLite reads as ascending.
        if (choice.direction == Order::Ascending)
            line += QStringLiteral(" ASC");
        else if (choice.direction == Order::Descending)
            line += QStringLiteral(" DESC");
        built.lines.append(line);
    }
    // The closing ";" is added as its own line, and only when nothing was refused.
    built.lines.append(QStringLiteral(";"));
    return built;
}

} // namespace QueryMaker
