/*
 * Shows a Dataset as a flat table model for a grid. Its rows and columns are the dataset's view
 * rows and columns, and the dataset's reset and value signals become the model's reset and
 * dataChanged notices. Display text writes integers plainly and doubles with the model's decimal
 * separator, and hides blobs; the edit role gives the stored value. Column titles, matched
 * case-insensitively, replace header names.
 */
#include "data/DatasetModel.h"
#include "data/StoredFormat.h"

#include <QLocale>

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(&dataset), m_decimalSeparator(QLocale().decimalPoint().at(0))
{
    // The dataset brackets each replacement of its rows or columns with these two signals, so the
    // model's reset spans just that replacement.
    connect(&dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(&dataset, &Dataset::reset, this, [this] { endResetModel(); });
    connect(&dataset, &Dataset::valueChanged, this, [this](int row, int column) {
        if (rowCount() == 0 || columnCount() == 0)
            return;
        // A -1 row or column stands for every one: with 3 rows and 5 columns, valueChanged(-1, 2)
        // becomes dataChanged from (0,2) to (2,2).
        const QModelIndex from = index(row < 0 ? 0 : row, column < 0 ? 0 : column);
        const QModelIndex to = index(row < 0 ? rowCount() - 1 : row, column < 0 ? columnCount() - 1 : column);
        emit dataChanged(from, to);
    });
}

void DatasetModel::setColumnTitle(const QString& column, const QString& title)
{
    // Titles are keyed by the upper-cased name, so headerData finds them whatever the case of the
    // dataset's column name.
    const QString key = column.toUpper();
    const auto held = m_titles.constFind(key);
    if (held != m_titles.constEnd() && *held == title)
        return;
    m_titles.insert(key, title);
    // Only that column's title changed: a view fits that column alone.
    const int section = m_dataset ? m_dataset->columnIndex(column) : -1;
    if (section >= 0)
        emit headerDataChanged(Qt::Horizontal, section, section);
}

void DatasetModel::setDecimalSeparator(QChar separator)
{
    // A full reset, since the separator changes the display text of every double cell.
    beginResetModel();
    m_decimalSeparator = separator;
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->columnCount();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QVariant v = m_dataset->value(index.row(), index.column());
    // Editing works on the stored value; only the display text is formatted.
    if (role == Qt::EditRole || v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return StoredFormat::formatNumber(v.toDouble(), 4, m_decimalSeparator);
    case QMetaType::QByteArray:
        return QVariant(); // blobs are not shown as text
    default:
        return v;
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = m_dataset->columnName(section);
    return m_titles.value(name.toUpper(), name);
}
