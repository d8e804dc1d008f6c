#pragma once
// IndexOfExact: the position (from 0) of the first entry of a list equal to a text, compared
// exactly and case-sensitively; -1 when there is none.
#include <QString>
#include <QStringList>

qsizetype indexOfExact(const QStringList& list, const QString& text);
