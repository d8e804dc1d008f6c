#pragma once
// Module and operation rights of the logged-in user, as plain rules.
//
// USERS.ACCESSMODULE holds module numbers, each written between commas (",2,31,"); a number
// counts only when it stands between commas. USERS.ACCESSLEVEL holds the operation tokens
// ",N," (create), ",S," (save) and ",D," (delete); an empty level or an administrator may do all.
#include <QList>
#include <QString>
#include <QStringList>

namespace Rights {

enum class Operation { Create, Save, Delete };

// ",N,", ",S," or ",D,".
QString operationToken(Operation op);

// OperationRights: allowed when the level is empty, the user is an administrator, or the level
// contains the operation's token.
bool OperationRights(const QString& accessLevel, bool isAdmin, Operation op);

// True when the number stands between commas in the ACCESSMODULE text.
bool moduleGranted(const QString& accessModule, int number);

// One ModuleNumber: the ribbon button it grants and, for five of them, a left-panel shortcut.
struct ModuleNumber {
    int number;
    QString button;
    QString leftButton; // empty when the module has no shortcut
};

// Every ModuleNumber in the order the login walks them: 1 to 5, 10 to 24, 30 to 48, 74, 25, 26,
// 49 to 52.
const QList<ModuleNumber>& moduleNumbers();

// Every button (ribbon and left shortcut) that the module rights switch.
QStringList moduleButtons();

// ModuleRights: the buttons (ribbon and left shortcut) enabled for a user. An administrator gets
// all; a user with an empty list only Settings, Message, About and Calculator.
QStringList ModuleRights(const QString& accessModule, bool isAdmin);

// The module numbers of a user with an empty ACCESSMODULE: Settings, Message, About, Calculator.
const QList<int>& defaultModuleNumbers();

// One module as the access pickers list it: its number, its caption and the caption of the
// ribbon tab it sits on, each a catalogue id (empty where the caption is a fixed text) and the
// English text.
struct ModuleChoice {
    int number = 0;
    QString captionId;
    QString caption;
    QString groupId;
    QString group;
};

// The tokens of a stored code, in their order: ",2,31," gives "2" and "31"; ",N,S," gives "N"
// and "S".
QStringList codeTokens(const QString& code);
// The stored code of these tokens, each between commas (",2,31,"); no token gives ",", a code
// that grants nothing (where an empty one grants the defaults).
QString codeOf(const QStringList& tokens);
// The token of an operation in ACCESSLEVEL: "N", "S" or "D".
QString operationLetter(Operation op);

} // namespace Rights
