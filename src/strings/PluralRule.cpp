/*
 * Reads a gettext Plural-Forms header and evaluates its expression for a count. PluralExpression
 * parses and evaluates in one pass by recursive descent: the ternary operator, the binary levels
 * from the table, unary "!", parentheses, "n" and decimal numbers, all in unsigned 64-bit
 * arithmetic. parse checks the header's shape with a regular expression and tries the expression
 * once at n = 0. form parses the expression again on every call.
 */
#include "strings/PluralRule.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

struct BinarySign {
    // Matched as a prefix of the remaining text.
    const char* sign;
    // An empty result means the operation failed and makes the whole reading fail.
    std::optional<quint64> (*apply)(quint64 left, quint64 right);
};

// C's binary operators by precedence, the lowest first; in a level a sign comes before a shorter
// one it begins with. A division by zero gives nothing.
const std::vector<std::vector<BinarySign>>& binaryLevels()
{
    using R = std::optional<quint64>;
    // Order inside a level matters because take() matches prefixes: "<=" must be tried before "<"
    // or it would be read as "<" followed by "=". Arithmetic wraps modulo 2^64, so 0 - 1 gives the
    // largest quint64.
    static const std::vector<std::vector<BinarySign>> levels = {
        {{"||", [](quint64 a, quint64 b) { return R((a || b) ? 1 : 0); }}},
        {{"&&", [](quint64 a, quint64 b) { return R((a && b) ? 1 : 0); }}},
        {{"==", [](quint64 a, quint64 b) { return R(a == b ? 1 : 0); }},
         {"!=", [](quint64 a, quint64 b) { return R(a != b ? 1 : 0); }}},
        {{"<=", [](quint64 a, quint64 b) { return R(a <= b ? 1 : 0); }},
         {">=", [](quint64 a, quint64 b) { return R(a >= b ? 1 : 0); }},
         {"<", [](quint64 a, quint64 b) { return R(a < b ? 1 : 0); }},
         {">", [](quint64 a, quint64 b) { return R(a > b ? 1 : 0); }}},
        {{"+", [](quint64 a, quint64 b) { return R(a + b); }}, {"-", [](quint64 a, quint64 b) { return R(a - b); }}},
        {{"*", [](quint64 a, quint64 b) { return R(a * b); }},
         {"/", [](quint64 a, quint64 b) { return b == 0 ? R() : R(a / b); }},
         {"%", [](quint64 a, quint64 b) { return b == 0 ? R() : R(a % b); }}},
    };
    return levels;
}

// Reads the expression over one count by recursive descent, a level for each of C's
// precedences; a fault anywhere (an unknown sign, a missing parenthesis, a division by zero,
// text left over) makes the whole reading fail.
class PluralExpression {
public:
    PluralExpression(const QString& text, quint64 n) : m_text(text), m_n(n) {}

    // For "n%10==1" with n = 21, the result is 21 % 10 == 1, which gives 1.
    std::optional<quint64> value()
    {
        const quint64 v = conditional();
        skipSpaces();
        // Text left after a complete expression, such as "n 1", fails the reading.
        if (!m_ok || m_pos != m_text.size())
            return std::nullopt;
        return v;
    }

private:
    void skipSpaces()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Skips leading spaces and advances past the sign only when it matches.
    bool take(QLatin1StringView sign)
    {
        skipSpaces();
        if (!QStringView(m_text).mid(m_pos).startsWith(sign))
            return false;
        m_pos += sign.size();
        return true;
    }
    // The sign, unless it begins the longer one ("!" of "!=").
    bool takeAlone(QLatin1StringView sign, QLatin1StringView longer)
    {
        skipSpaces();
        if (QStringView(m_text).mid(m_pos).startsWith(longer))
            return false;
        return take(sign);
    }

    // Right-associative: "a ? b : c ? d : e" reads as "a ? b : (c ? d : e)".
    quint64 conditional()
    {
        const quint64 condition = binary(0);
        if (!take(QLatin1StringView("?")))
            return condition;
        const quint64 then = conditional();
        if (!take(QLatin1StringView(":")))
            m_ok = false;
        const quint64 otherwise = conditional();
        return condition ? then : otherwise;
    }
    // Each level parses its operands at the next higher level and loops, so operators are
    // left-associative: "n-1-1" with n = 5 gives (5-1)-1 = 3. Past the last level, parsing moves
    // to unary.
    quint64 binary(std::size_t level)
    {
        const auto& levels = binaryLevels();
        if (level == levels.size())
            return unary();
        quint64 v = binary(level + 1);
        for (;;) {
            const auto& signs = levels[level];
            const auto sign = std::find_if(signs.begin(), signs.end(),
                                           [&](const BinarySign& s) { return take(QLatin1StringView(s.sign)); });
            if (sign == signs.end())
                return v;
            const std::optional<quint64> result = sign->apply(v, binary(level + 1));
            // Once false, m_ok stays false; 0 stands in for the value so parsing can continue.
            m_ok = m_ok && result;
            v = result.value_or(0);
        }
    }
    quint64 unary()
    {
        if (takeAlone(QLatin1StringView("!"), QLatin1StringView("!=")))
            return unary() ? 0 : 1;
        return primary();
    }
    // "n" is tried before digits. If no digits follow, the empty text fails to convert and the
    // reading fails.
    quint64 primary()
    {
        skipSpaces();
        if (take(QLatin1StringView("("))) {
            const quint64 v = conditional();
            if (!take(QLatin1StringView(")")))
                m_ok = false;
            return v;
        }
        if (take(QLatin1StringView("n")))
            return m_n;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        bool number = false;
        // Digits too large for quint64 also fail the conversion.
        const quint64 v = QStringView(m_text).mid(start, m_pos - start).toULongLong(&number);
        if (!number)
            m_ok = false;
        return v;
    }

    // A reference: each PluralExpression lives only within the call that creates it, while the
    // string lives on.
    const QString& m_text;
    const quint64 m_n;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace

std::optional<PluralRule> PluralRule::parse(const QString& pluralForms)
{
    // The plural expression runs up to the first ';', so it cannot itself contain one. The final
    // ';' and the surrounding spaces are optional.
    static const QRegularExpression header(
        QStringLiteral(R"(^\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*([^;]+);?\s*$)"));
    const QRegularExpressionMatch m = header.match(pluralForms);
    if (!m.hasMatch())
        return std::nullopt;
    const int forms = m.captured(1).toInt();
    const QString expression = m.captured(2).trimmed();
    // nplurals must be at least 1, and the expression must read without fault at n = 0.
    if (forms < 1 || !PluralExpression(expression, 0).value())
        return std::nullopt;
    return PluralRule(forms, expression);
}

PluralRule PluralRule::english()
{
    // n != 1 gives form 0 for 1 and form 1 for every other count, 0 included.
    return PluralRule(2, QStringLiteral("n != 1"));
}

int PluralRule::form(quint64 count) const
{
    // The expression is parsed again for each count. With "nplurals=3; plural=n==1 ? 0 : n>=2 &&
    // n<=4 ? 1 : 2", a count of 3 gives form 1 and a count of 7 gives form 2.
    const std::optional<quint64> v = PluralExpression(m_expression, count).value();
    // A count the expression cannot read (a division by zero) or places beyond the forms takes
    // the first one, as gettext does.
    return v && *v < quint64(m_forms) ? int(*v) : 0;
}
