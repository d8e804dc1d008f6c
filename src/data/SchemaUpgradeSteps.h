#pragma once
// The steps of the schema upgrade (SchemaUpgrade), in order: the statements that bring a file
// from one schema version to the next. SchemaUpgrade runs each step in one transaction with
// the move of SETTINGS.DBVERSION.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Connection;

namespace SchemaUpgradeSteps {

// One statement of a step: SQL run as it stands, or a piece of work that needs to look at
// the file first (which columns a table has).
struct Action {
    QString sql;
    std::function<void(Connection&)> work;
};

// The statements that bring a file from version `from` to `from + 1`. The update of
// DBVERSION follows them in the same transaction. A step that drops and creates tables
// again names them: it runs with foreign keys off, and their references are checked before
// the commit.
struct Step {
    int from;
    std::vector<Action> actions;
    QStringList rebuiltTables = {};
};

// Every step; the step from version n stands at index n - 1.
const std::vector<Step>& all();

} // namespace SchemaUpgradeSteps
