#include "shell/Rights.h"

namespace Rights {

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
    return accessLevel.isEmpty() || isAdmin || accessLevel.contains(operationToken(op));
}

bool moduleGranted(const QString& accessModule, int number)
{
    return accessModule.contains(QStringLiteral(",%1,").arg(number));
}

const QList<ModuleNumber>& moduleNumbers()
{
    static const QList<ModuleNumber> table = [] {
        QList<ModuleNumber> t;
        const auto add = [&t](int n, const QString& button, const QString& left = QString()) {
            t.append(ModuleNumber{n, button, left});
        };
        const auto mbtn = [](int n) { return QStringLiteral("mbtn%1").arg(n); };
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

QStringList ModuleRights(const QString& accessModule, bool isAdmin)
{
    if (isAdmin)
        return moduleButtons();
    if (accessModule.isEmpty()) {
        return {QStringLiteral("mbtn2"), QStringLiteral("leftsettings"), QStringLiteral("mbtn4"),
                QStringLiteral("mbtn5"), QStringLiteral("mbtn14")};
    }
    QStringList enabled;
    for (const ModuleNumber& m : moduleNumbers()) {
        if (!moduleGranted(accessModule, m.number))
            continue;
        enabled.append(m.button);
        if (!m.leftButton.isEmpty())
            enabled.append(m.leftButton);
    }
    return enabled;
}

} // namespace Rights
