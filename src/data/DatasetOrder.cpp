/*
 * Reads a statement's trailing ORDER BY as result-column keys, and compares stored values in the
 * order that ORDER BY gives them. tokens cuts the SQL into words, quoted names and symbols, each
 * with its parenthesis depth. keysOf scans the top level for a compound operator and the last
 * ORDER BY. It then maps each key to a result column through resultColumn and checks that column's
 * collation with binaryCollation. compare ranks two cells by kind with rank before comparing
 * within one kind.
 */
#include "data/DatasetOrder.h"

#include "data/DatasetSnapshot.h"

#include <sqlite3.h>

#include <cstring>

namespace DatasetOrder {

namespace {

// depth counts the parentheses open around the token. A '(' and its ')' both take the inner depth,
// so only tokens outside every parenthesis have depth 0.
struct Token {
    enum Kind { Word, Name, Symbol, Other } kind = Other;
    QString text; // a word as written, a quoted name without its quotes, a symbol
    int depth = 0;
};

// Letters and digits of any script, '_' and '$' make up words, so a number such as 12 is a Word
// too.
bool wordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The statement cut into words, quoted names and symbols, with the depth of parentheses each
// stands in; string literals and comments are skipped. Nothing when a quote or comment is
// left open.
std::optional<std::vector<Token>> tokens(const QString& sql)
{
    std::vector<Token> out;
    int depth = 0;
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                return std::nullopt;
            i = end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // Brackets close with ']' and take no doubling; the other quotes close with
            // themselves. Example: 'it''s' gives the text it's.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            int j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return std::nullopt;
                if (sql[j] == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        text += close; // a doubled quote stands for itself
                        ++j;
                        continue;
                    }
                    break;
                }
                text += sql[j];
            }
            // Only a single-quoted string counts as a literal (Other, which no isWord or isSymbol
            // matches); double quotes, backquotes and brackets give a Name.
            out.push_back({c == QLatin1Char('\'') ? Token::Other : Token::Name, text, depth});
            i = j + 1;
        } else if (wordChar(c)) {
            int j = i;
            while (j < n && wordChar(sql[j]))
                ++j;
            out.push_back({Token::Word, sql.mid(i, j - i), depth});
            i = j;
        } else {
            if (c == QLatin1Char('('))
                ++depth;
            out.push_back({Token::Symbol, QString(c), depth});
            if (c == QLatin1Char(')'))
                --depth;
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token& t, char symbol)
{
    return t.kind == Token::Symbol && t.text == QLatin1Char(symbol);
}

// The one result column of this name that comes straight from a table column; -1 otherwise.
int resultColumn(const DatasetSnapshot& data, const QString& name)
{
    int found = -1;
    for (int c = 0; c < int(data.columns.size()); ++c) {
        if (data.columns[size_t(c)].name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found >= 0)
            return -1; // two columns of that name: which one the statement means is not known
        found = c;
    }
    // A result column with no origin is not a table column, so no declared collation can be looked
    // up for it.
    if (found >= 0 && data.columns[size_t(found)].origin.isEmpty())
        return -1;
    return found;
}

// True only when the table column behind the result column reports BINARY, which SQLite also
// reports for a column declared without COLLATE. An empty table name (rows from several tables) or
// a failed lookup gives false.
bool binaryCollation(sqlite3* db, const DatasetSnapshot& data, int column)
{
    const char* collation = nullptr;
    const QByteArray table = data.table.toUtf8();
    const QByteArray origin = data.columns[size_t(column)].origin.toUtf8();
    if (data.table.isEmpty()
        || sqlite3_table_column_metadata(db, nullptr, table.constData(), origin.constData(), nullptr, &collation,
                                         nullptr, nullptr, nullptr)
            != SQLITE_OK)
        return false;
    return collation && qstricmp(collation, "BINARY") == 0;
}

int rank(Cell::Kind kind)
{
    switch (kind) {
    case Cell::Null:
        return 0;
    case Cell::Integer:
    case Cell::Real:
        return 1;
    case Cell::Text:
        return 2;
    default:
        return 3;
    }
}

} // namespace

std::optional<std::vector<Key>> keysOf(sqlite3* db, const QString& sql, const DatasetSnapshot& data)
{
    const auto all = tokens(sql);
    if (!all)
        return std::nullopt;
    std::vector<Token> list = *all;
    while (!list.empty() && isSymbol(list.back(), ';'))
        list.pop_back();
    // order stays list.size() when no ORDER BY is found. A later top-level ORDER BY replaces an
    // earlier one, so the last one counts.
    std::size_t order = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Token& t = list[i];
        // Tokens inside parentheses belong to subqueries or calls; their UNION or ORDER BY does
        // not decide this statement's row order.
        if (t.depth != 0)
            continue;
        if (isWord(t, "UNION") || isWord(t, "INTERSECT") || isWord(t, "EXCEPT"))
            return std::nullopt;
        if (isWord(t, "ORDER") && i + 1 < list.size() && isWord(list[i + 1], "BY"))
            order = i;
    }
    if (order == list.size())
        return std::nullopt;
    std::vector<Key> keys;
    // Each key must be one word or quoted name, then an optional ASC or DESC, then a comma or the
    // end. Example: ORDER BY "DATE" DESC, NAME gives two keys, the first descending. ORDER BY
    // t.NAME stops at the '.', ORDER BY NAME COLLATE NOCASE stops at COLLATE, and a LIMIT after
    // the keys also stops the scan; all three give nothing.
    std::size_t i = order + 2;
    while (true) {
        if (i >= list.size() || (list[i].kind != Token::Word && list[i].kind != Token::Name))
            return std::nullopt;
        if (list[i].kind == Token::Word && list[i].text.front().isDigit())
            return std::nullopt; // a position in the result
        Key key;
        key.column = resultColumn(data, list[i].text);
        if (key.column < 0 || !binaryCollation(db, data, key.column))
            return std::nullopt;
        ++i;
        if (i < list.size() && (isWord(list[i], "ASC") || isWord(list[i], "DESC"))) {
            key.descending = isWord(list[i], "DESC");
            ++i;
        }
        keys.push_back(key);
        if (i == list.size())
            return keys;
        if (!isSymbol(list[i], ','))
            return std::nullopt;
        ++i;
    }
}

// Example: Integer 3 against Real 2.5 gives 1. NULL against any number gives -1. Text "AB" against
// "ABC" ties over the two common bytes, and the shorter sorts first, giving -1.
int compare(const Cell& a, const Cell& b)
{
    const int ra = rank(a.kind);
    const int rb = rank(b.kind);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1) {
        if (a.kind == Cell::Integer && b.kind == Cell::Integer)
            return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
        // An integer beside a real: compared by value, as SQLite does, without losing digits.
        const long double x = a.kind == Cell::Integer ? static_cast<long double>(a.integer) : a.real;
        const long double y = b.kind == Cell::Integer ? static_cast<long double>(b.integer) : b.real;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ra == 2) {
        // memcmp compares unsigned bytes, so UTF-8 texts sort by byte value: "Z" (0x5A) comes
        // before "a" (0x61).
        const int common = std::memcmp(a.text.constData(), b.text.constData(),
                                       size_t(std::min(a.text.size(), b.text.size())));
        if (common != 0)
            return common < 0 ? -1 : 1;
        return a.text.size() < b.text.size() ? -1 : (a.text.size() > b.text.size() ? 1 : 0);
    }
    return 0;
}

} // namespace DatasetOrder
