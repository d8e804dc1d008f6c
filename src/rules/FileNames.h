#pragma once
// The naming rule of the files the pages write: a chosen name keeps its ending when it ends
// with one of the extensions the file type takes (compared case-sensitively, as typed), and
// gets the first of them appended otherwise ("query" -> "query.sql", "Q.SQL" -> "Q.SQL.sql").
#include <QString>
#include <QStringList>

namespace FileNames {

QString withExtension(const QString& chosen, const QStringList& extensions);
inline QString withExtension(const QString& chosen, const QString& extension)
{
    return withExtension(chosen, QStringList{extension});
}

} // namespace FileNames
