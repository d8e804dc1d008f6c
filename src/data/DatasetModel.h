#pragma once
// Shows a Dataset in a grid: its view rows (filter and sort applied) and all its columns.
// Numbers are displayed with up to four decimals and no trailing zeros (the pattern
// "0.####"); the edit role gives the stored value as it is.
#include <QAbstractTableModel>
#include <QChar>
#include <QHash>
#include <QPointer>

#include "data/Dataset.h"

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);

    Dataset& dataset() const { return *m_dataset; }
    // The title shown above a column (by column name, case-insensitive); the column name
    // is shown where none is set.
    void setColumnTitle(const QString& column, const QString& title);
    void setDecimalSeparator(QChar separator);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<Dataset> m_dataset;
    QHash<QString, QString> m_titles; // upper-case column name -> title
    QChar m_decimalSeparator;
};
