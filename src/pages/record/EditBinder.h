#pragma once
// Binds the edit panel of a record page to the current row of its dataset. A row change fills
// every editor without counting as an edit (the DirtyMarker only reacts to what the user does);
// what the user types or picks is written into the row's change buffer at once:
// texts as typed (empty as NULL), numbers parsed with the configured decimal separator and
// stored as numbers, dates in their stored form, check boxes as 0/1, empty pickers as NULL.
// A typed number or date that does not parse stays in its editor; commit() then refuses it.
#include "pages/record/RecordPageDecl.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <vector>

class Dataset;

class EditBinder : public QObject {
    Q_OBJECT
public:
    explicit EditBinder(Dataset& dataset, QObject* parent = nullptr);

    // An editor of the kind's widget type (QLineEdit, QPlainTextEdit, DateEdit, QCheckBox,
    // PickCombo) for a column.
    void bind(const QString& column, FieldKind kind, QWidget* editor);
    QWidget* editor(const QString& column) const;

    // Fills every editor from the current row (empty when there is none).
    void fill();
    // The text an editor shows ("" for an unchecked box, "1" for a checked one).
    QString text(const QString& column) const;
    // Puts a text into an editor as if the user had typed it.
    void setText(const QString& column, const QString& text);
    // Throws EConvertError for the first editor whose typed number or date does not parse.
    void commit() const;
    // The procedure name under which a failing write of an edit is logged.
    void setProcedureName(const QString& name) { m_procedure = name.toLatin1(); }

signals:
    // The user changed the value of a column.
    void edited(const QString& column);

private:
    struct Binding {
        QString column;
        FieldKind kind;
        QPointer<QWidget> editor;
    };
    const Binding* find(const QString& column) const;
    void fillOne(const Binding& binding);
    void userEdit(const Binding& binding);
    // The editor's value in stored form; nothing when it does not parse.
    std::optional<QVariant> typedValue(const Binding& binding) const;

    Dataset& m_dataset;
    std::vector<Binding> m_bindings;
    QSet<QString> m_invalid; // columns whose typed text does not parse
    QByteArray m_procedure = "EditBinder";
    bool m_filling = false;
    bool m_writing = false;
};
