/*
 * Turns the stored ACCESSLEVEL and ACCESSMODULE codes into yes-or-no answers and lists of button
 * names. Operation rights look for the operation's comma-wrapped token in the level text. Module
 * rights walk a fixed table of module numbers, built on the first call, and collect the ribbon and
 * left-panel buttons of each granted number. codeTokens and codeOf convert between a stored code
 * and its bare tokens, and operationLetter takes the letter out of the comma-wrapped token.
 */
#include "shell/Rights.h"

namespace Rights {

// The commas belong to the token, so a match needs the letter alone between two separators; a
// value outside the enum falls through to an empty string.
QString operationToken(Operation op)
{
    switch (op) {
    case Operation::Create:
        return QStringLiteral(",N,");
    case Operation::Save:
        return QStringLiteral(",S,");
    case Operation::Delete:
        return QStringLiteral(",D,");
    }
    return {};
}

bool OperationRights(const QString& accessLevel, bool isAdmin, Operation op)
{
    // An empty level grants every operation, while an empty ACCESSMODULE grants only the defaults
    // in ModuleRights.
    return accessLevel.isEmpty() || isAdmin || accessLevel.contains(operationToken(op));
}

bool moduleGranted(const QString& accessModule, int number)
{
    // Only whole numbers match: in ",31,2," the number 3 is not found because ",3," does not
    // occur. A code without its leading comma, such as "2,31,", does not grant 2.
    return accessModule.contains(QStringLiteral(",%1,").arg(number));
}

const QList<ModuleNumber>& moduleNumbers()
{
    // The lambda runs once, on the first call, and every later call returns the same list in its
    // fixed order.
    static const QList<ModuleNumber> table = [] {
        QList<ModuleNumber> t;
        const auto add = [&t](int n, const QString& button, const QString& left = QString()) {
            t.append(ModuleNumber{n, button, left});
        };
        const auto mbtn = [](int n) { return QStringLiteral("mbtn%1").arg(n); };
        // Module 2 is the only one from 1 to 5 with a left-panel shortcut.
        for (int n = 1; n <= 5; ++n)
            add(n, mbtn(n), n == 2 ? QStringLiteral("leftsettings") : QString());
        for (int n = 10; n <= 24; ++n)
            add(n, mbtn(n), n == 20 ? QStringLiteral("leftreminder") : QString());
        for (int n = 30; n <= 48; ++n) {
            QString left;
            if (n == 31)
                left = QStringLiteral("leftfuel");
            else if (n == 32)
                left = QStringLiteral("leftexpense");
            else if (n == 38)
                left = QStringLiteral("leftservice");
            add(n, mbtn(n), left);
        }
        // 74 comes after the 30 to 48 run and keeps the mbtn naming. 25, 26 and 49 to 52 follow
        // with buttons named by their purpose instead.
        add(74, mbtn(74));
        add(25, QStringLiteral("btnSearch"));
        add(26, QStringLiteral("btnComparison"));
        add(49, QStringLiteral("btnFleet"));
        add(50, QStringLiteral("btnTravelOrder"));
        add(51, QStringLiteral("btnReports"));
        add(52, QStringLiteral("btnConsumptions"));
        return t;
    }();
    return table;
}

QStringList moduleButtons()
{
    QStringList buttons;
    for (const ModuleNumber& m : moduleNumbers()) {
        buttons.append(m.button);
        if (!m.leftButton.isEmpty())
            buttons.append(m.leftButton);
    }
    return buttons;
}

// An administrator gets every button without the code being read. An empty code falls back to {2,
// 4, 5, 14}, which gives mbtn2, leftsettings, mbtn4, mbtn5 and mbtn14. The code "," is not empty,
// so it grants nothing.
QStringList ModuleRights(const QString& accessModule, bool isAdmin)
{
    if (isAdmin)
        return moduleButtons();
    QStringList enabled;
    for (const ModuleNumber& m : moduleNumbers()) {
        const bool granted = accessModule.isEmpty() ? defaultModuleNumbers().contains(m.number)
                                                    : moduleGranted(accessModule, m.number);
        if (!granted)
            continue;
        enabled.append(m.button);
        if (!m.leftButton.isEmpty())
            enabled.append(m.leftButton);
    }
    return enabled;
}

const QList<int>& defaultModuleNumbers()
{
    static const QList<int> numbers = {2, 4, 5, 14};
    return numbers;
}

// Empty and blank parts are dropped and each kept part is trimmed, so " 2 , ,31" gives "2" and
// "31".
QStringList codeTokens(const QString& code)
{
    QStringList tokens;
    for (const QString& part : code.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            tokens.append(part.trimmed());
    return tokens;
}

QString codeOf(const QStringList& tokens)
{
    // {"2", "31"} gives ",2,31,". An empty list gives "," alone, which ModuleRights treats as a
    // code that grants nothing.
    return QLatin1Char(',') + tokens.join(QLatin1Char(',')) + (tokens.isEmpty() ? QString() : QStringLiteral(","));
}

QString operationLetter(Operation op)
{
    // The middle character of ",N," is "N".
    return operationToken(op).mid(1, 1);
}

} // namespace Rights
