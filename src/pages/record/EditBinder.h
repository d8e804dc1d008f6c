#pragma once
// Binds the edit panel of a record page to the current row of its dataset. A row change fills
// every editor without counting as an edit (the DirtyMarker only reacts to what the user does);
// what the user types or picks is written into the row's change buffer at once:
// texts as typed (empty as NULL), numbers parsed with the configured decimal separator and
// stored as numbers, dates in their stored form, check boxes as 0/1, empty pickers as NULL.
// A typed number or date that does not parse stays in its editor and is shown as typed in
// the page's grid too (the row keeps its last value); acceptTyped() then refuses it.
// A one-line text field tells the user when its length limit is reached instead of cutting
// silently, and never cuts a stored text that is longer.
// Radio groups and widgets of any kind are bound through a property (the one the declaration
// names), pictures are shown while on screen, and fields with an enabled-when rule are
// enabled with their caption and buttons after every change of the row or of a value.
#include "pages/record/RecordPageDecl.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class Dataset;
class QLineEdit;
class RecordGridModel;

class EditBinder : public QObject {
    Q_OBJECT
public:
    explicit EditBinder(Dataset& dataset, QObject* parent = nullptr);

    // An editor of the field's kind (QLineEdit, QPlainTextEdit, DateEdit, QCheckBox,
    // PickCombo, PictureView, or any widget with the field's property) for its column; the
    // field's caption names it in refusals.
    void bind(const FieldDecl& field, QWidget* editor);
    // Widgets that are enabled with a field's editor by its enabled-when rule (its caption
    // and buttons).
    void addCompanions(const QString& column, const QList<QWidget*>& widgets);
    // Shows a column's value again (a picture written outside the change buffer).
    void refill(const QString& column);
    QWidget* editor(const QString& column) const;

    // Fills every editor from the current row (empty when there is none).
    void fill();
    // The text an editor shows ("" for an unchecked box, "1" for a checked one).
    QString text(const QString& column) const;
    // Puts a text into an editor as if the user had typed it.
    void setText(const QString& column, const QString& text);
    // The typed values before a save: the first edited editor whose number or date does not
    // parse, or whose typed number is negative while its column is one of `notNegative`, is
    // refused (Refusal: message, focus on it) and false is returned.
    bool acceptTyped(const QStringList& notNegative) const;
    // Whether an editor holds typed text that does not parse (a change the row does not show).
    bool hasUnparsed() const { return !m_unparsed.isEmpty(); }
    // The grid that shows a typed text that does not parse in place of the row's value.
    void showUnparsedIn(RecordGridModel* grid) { m_grid = grid; }
    // The procedure name under which a failing write of an edit is logged.
    void setProcedureName(const QString& name) { m_procedure = name.toLatin1(); }

signals:
    // The user changed the value of a column.
    void edited(const QString& column);

private:
    struct Binding {
        QString column;
        FieldKind kind;
        ValueKindPtr value;
        QPointer<QWidget> editor;
        QString captionId;
        EnabledWhen enabledWhen;
        QList<QPointer<QWidget>> companions;
    };
    Binding* find(const QString& column);
    const Binding* find(const QString& column) const;
    void fillOne(const Binding& binding);
    void userEdit(const Binding& binding);
    // How the binding's value is named and what its column is.
    ValueContext context(const Binding& binding) const;
    // Marks the column's typed text as not parsing (or parsing again: nothing).
    void setUnparsed(const Binding& binding, const std::optional<QString>& text);
    void tellLengthLimit(const Binding& binding, QLineEdit* line);
    // The enabled-when rules over the current row.
    void applyRules();

    Dataset& m_dataset;
    std::vector<Binding> m_bindings;
    QPointer<RecordGridModel> m_grid;
    // Columns the user edited since the editors were filled, and those of them whose typed
    // text does not parse: a stored value nobody touched is never refused.
    QSet<QString> m_typed;
    QSet<QString> m_unparsed;
    QByteArray m_procedure = "EditBinder";
    bool m_filling = false;
    bool m_writing = false;
};
