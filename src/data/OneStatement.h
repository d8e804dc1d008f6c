#pragma once
// The one-statement handle that the SQL page's ExecSQL and the compaction use: a connection of
// its own to the data module's file, opened by the file's name without the main connection's
// pragmas, on which the first statement of a text is compiled, stepped once and finished. What
// the statement wrote reaches the data module's commit notice as the main connection's writes
// do, so the pages and figures follow it.
#include <QString>

class DataModule;

class OneStatement {
public:
    // Throws AppError when the file cannot be opened, the text holds no statement that
    // compiles, or the statement fails while it runs (nothing of it is written then).
    static void exec(DataModule& dataModule, const QString& sql);
};
