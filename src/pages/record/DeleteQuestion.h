#pragma once
// The question before a Delete names the record it deletes ("Delete the fill-up of 2026-03-04
// at the odometer 14,900?"), so that a click on the wrong row is noticed before it is too late.
#include "pages/record/RecordPageDecl.h"

#include <QString>

class RecordGrid;

namespace DeleteQuestion {

// The declared text with the row's values as the grid shows them; msg_19 "Are you sure to
// delete?" when the question is not declared or the row holds none of its values.
QString text(const DeleteQuestionDecl& question, const RecordGrid& grid, int row);

// A record page's question: the declared one, or the value of its key field named.
QString ofPage(const RecordPageDecl& decl, const RecordGrid& grid, int row);

} // namespace DeleteQuestion
