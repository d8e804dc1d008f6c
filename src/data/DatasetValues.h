#pragma once
// What the parts of Dataset (Dataset.cpp: reading and the change buffer; DatasetWrite.cpp: the
// save; DatasetView.cpp: the rows' order and the view) share about stored values and
// statements.
#include <QString>
#include <QVariant>

namespace DatasetValues {

inline bool isNumber(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int;
}

// Equal as stored values: numbers by value, everything else by type and content.
inline bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.typeId() == b.typeId() && a == b;
}

// Where the stamp of a blob cell read by its length is kept.
inline quint64 stampKey(int handle, int column)
{
    return (quint64(handle) << 32) | quint32(column);
}

// The statement without the semicolons and blanks it may end with.
inline QString withoutSemicolon(const QString& statement)
{
    QString sql = statement.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

} // namespace DatasetValues
