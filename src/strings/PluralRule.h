#pragma once
// Which plural form of a text a count takes, as a translation file's header says it:
// "Plural-Forms: nplurals=2; plural=(n != 1);". The expression is C's, over the count n:
// numbers, n, ( ), ! * / % + - < > <= >= == != && || and ?: with C's precedence. English is
// "n != 1": the first form for one, the second for any other count.
#include <QString>

#include <optional>

class PluralRule {
public:
    // The rule of a Plural-Forms value ("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && ...);");
    // nothing when it names no form count or its expression does not read.
    static std::optional<PluralRule> parse(const QString& pluralForms);
    // English's rule, which a file without a readable header keeps.
    static PluralRule english();

    int forms() const { return m_forms; }
    // The form for the count, from 0 to forms() - 1.
    int form(quint64 count) const;

private:
    PluralRule(int forms, QString expression) : m_forms(forms), m_expression(std::move(expression)) {}

    int m_forms;
    QString m_expression;
};
