#pragma once
// The exporters of the record pages: the general one writes every column of a dataset, four
// pages (documents, people, accidents, vehicles) have their own fixed column lists.
#include "data/export/SpreadsheetTable.h"

#include <QStringList>
#include <QVariant>

#include <functional>

class Dataset;
class DatasetRows;

// The data an exporter reads: the dataset's columns in their order, their declared SQLite
// types (empty where not known) and its rows.
struct SpreadsheetSource {
    QStringList columnNames;
    QStringList declaredTypes;
    qsizetype rowCount = 0;
    std::function<QVariant(qsizetype row, int column)> value;
};

// The rows a dataset shows now (its filter, order and buffered values), taken apart from it:
// what the dataset does afterwards does not change the source.
SpreadsheetSource spreadsheetSource(const Dataset& dataset);
// The rows as taken; read on the thread whose connection their rows read on
// (DatasetRows::readingOn).
SpreadsheetSource spreadsheetSource(const DatasetRows& rows);

class SpreadsheetExporter {
public:
    // `columns` empty: every column of the source, in its order.
    SpreadsheetExporter(QString name, QStringList columns, SpreadsheetDateStyle dateStyle);

    const QStringList& columns() const { return m_columns; }
    SpreadsheetDateStyle dateStyle() const { return m_dateStyle; }

    // The table this exporter writes: the chosen columns, each headed by its name, with
    // stored values turned into cells by the columns' declared types. A fixed column that
    // the source lacks throws EDatabaseError.
    SpreadsheetTable table(const SpreadsheetSource& source) const;

private:
    QString m_name;
    QStringList m_columns;
    SpreadsheetDateStyle m_dateStyle;
};

// Every column, dates "dd.MM.yyyy.".
const SpreadsheetExporter& FPSExport1();
// Documents, people, accidents and vehicles: fixed columns, dates "yyyy.MM.dd.".
const SpreadsheetExporter& FPSExport2();
const SpreadsheetExporter& FPSExport3();
const SpreadsheetExporter& FPSExport4();
const SpreadsheetExporter& FPSExport5();
