#pragma once
// The depreciation models: named lists of 20 yearly rates in DEPRECIATION, each name also a
// value of LIST 29. Reading a model's rates is one bound statement; a new model is its list
// value and its 20 rate rows of 0, written in one transaction.
#include "rules/Depreciation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Connection;

namespace DepreciationModels {

// The LIST number of the model names.
inline constexpr int modelList = 29;

// The model names of DEPRECIATION, each once, in the order the database gives them.
QStringList names(Connection& connection);

// The rates r1..r20 of the model; a year without a row (or with no number) is 0, and of two
// rows of one year the first stored counts.
Depreciation::Rates rates(Connection& connection, const QString& model);

enum class Created {
    Done,
    Empty,        // no name given: nothing written
    Exists,       // a model of this exact name exists: nothing written
    InOtherList,  // the name is already a value of a list: nothing written
};

// A new model: the LIST 29 value (active) and its 20 rate rows of 0 stamped with the user and
// the moment, in one transaction (the caller's when one is open). Names compare exactly, so
// a name that differs only in letter case is a model of its own.
Created create(Connection& connection, const QString& name, const QString& user, const QDateTime& now);

} // namespace DepreciationModels
