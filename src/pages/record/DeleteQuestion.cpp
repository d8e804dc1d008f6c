/*
 * Builds the confirmation text for deleting a grid row from a declared pattern filled with the
 * row's shown values, and falls back to msg_19.
 */
#include "pages/record/DeleteQuestion.h"

#include "data/Dataset.h"
#include "pages/record/RecordGrid.h"
#include "strings/Catalogue.h"

namespace DeleteQuestion {

QString text(const DeleteQuestionDecl& question, const RecordGrid& grid, int row)
{
    if (!question.present() || row < 0 || row >= grid.model()->rowCount())
        return tr_("msg_19");
    const Dataset& ds = grid.dataset();
    QStringList values;
    bool named = false;
    for (const QString& column : question.columns) {
        const int c = ds.columnIndex(column);
        // A column the dataset lacks yields an empty value but keeps its place, so %n still
        // matches the n-th declared column.
        values << (c >= 0 ? grid.model()->index(row, c).data(Qt::DisplayRole).toString().trimmed() : QString());
        named = named || !values.last().isEmpty();
    }
    if (!named)
        return tr_("msg_19");
    // In one pass, so that a value holding "%2" stays as it is.
    const QString pattern = tr_(question.textId);
    QString text;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar next = i + 1 < pattern.size() ? pattern.at(i + 1) : QChar();
        // Only %1 to %9 are replaced; a number past the values gives empty text, and %10 reads as
        // %1 followed by 0.
        if (pattern.at(i) == QLatin1Char('%') && next >= QLatin1Char('1') && next <= QLatin1Char('9')) {
            text += values.value(next.digitValue() - 1);
            ++i;
        } else {
            text += pattern.at(i);
        }
    }
    return text;
}

QString ofPage(const RecordPageDecl& decl, const RecordGrid& grid, int row)
{
    // With no declared question and no key field, text() sees an undeclared question and returns
    // msg_19.
    if (decl.deleteQuestion.present() || decl.keyField.isEmpty())
        return text(decl.deleteQuestion, grid, row);
    return text({QStringLiteral("delete_named"), {decl.keyField}}, grid, row);
}

} // namespace DeleteQuestion
