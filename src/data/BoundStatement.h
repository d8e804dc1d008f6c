#pragma once
// A statement with the values bound to its "?" in order, as a page hands it to a dataset of
// the data module (DataModule::reopen) or a reading call of the connection.
#include <QString>
#include <QVariantList>

struct BoundStatement {
    QString sql;
    QVariantList params;
};
