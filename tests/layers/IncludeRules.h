#pragma once
// The include rule of the source tree, as the layer picture of the design draws it:
//   app            includes every layer below but the areas' stores
//   modules/<area> (each area only itself), settings, exchange
//                  include pages/record, shell, rules, data and strings, never one another;
//                  an area includes its own store too
//   modules/<area>/store
//                  the SQL only that area reads and writes: includes rules, data, strings
//                  and itself, never another area's store; nothing but its own area
//                  includes it
//   pages/record   includes shell, rules, data and strings
//   shell          includes rules, data and strings
//   rules          includes nothing of ours (plain functions, no SQL)
//   data           includes rules and strings (never a store)
//   strings        includes nothing of ours
// Below the pages (rules, data, the stores, strings) the only Qt headers are those of Qt Core and Qt Sql:
// no widget, colour, font or picture.
#include <QString>
#include <QStringList>

#include <vector>

namespace IncludeRules {

struct Violation {
    QString file; // relative to the source root
    int line = 0;
    QString include;
    QString reason;
};

// The layer a path below the source root belongs to: "app", "modules/fuel",
// "modules/fuel/store", "settings", ..., "strings"; empty when it lies in no layer.
QString layerOf(const QString& relativePath);
// Whether a file of one layer may include a header of the other.
bool allowed(const QString& fromLayer, const QString& toLayer);
// Whether a layer sees Qt Core and Sql only.
bool coreAndSqlOnly(const QString& layer);
// The Qt module ("QtCore", "QtWidgets", ...) of a header named in angle brackets, looked up in
// the Qt header folders given; empty when it is no Qt header.
QString qtModuleOf(const QString& include, const QString& qtHeadersPath);
// The folder of Qt's headers this program builds against.
QString qtHeadersPath();
// Every include of every .h and .cpp file below sourceRoot that breaks the rule, and every
// such file that lies in no layer. Headers in angle brackets are looked up in qtHeaders.
std::vector<Violation> check(const QString& sourceRoot, const QString& qtHeaders = qtHeadersPath());
// Every line of a .h or .cpp file below sourceRoot that reads the system's clock itself
// (QDateTime::currentDateTime, QDate::currentDate, QTime::currentTime, ...) instead of asking
// the program's Clock, which tests fix; shell/Clock.cpp alone reads it. Comment lines are
// passed over.
std::vector<Violation> clockReads(const QString& sourceRoot);
// Every line of a page-side file (modules/ but for the stores, settings, exchange, app) that
// opens a transaction itself (a Transaction, a transaction of Qt's connection, a BEGIN
// statement) instead of calling the data function that does. The record page's own
// collaborators (pages/record) carry the shared Save path and stay outside the rule. Comment
// lines are passed over.
std::vector<Violation> pageTransactions(const QString& sourceRoot);

} // namespace IncludeRules
