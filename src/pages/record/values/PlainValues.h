#pragma once
// The plain values of a page's own inputs, bound to nothing but their widgets: a record page's
// tools (an additional expense entered beside the row), the inputs of the tire operations. Each
// input is declared by its object name, caption and value kind; the page reads its values in
// stored form by name, and what was typed that the kind refuses is refused at its widget (the
// message names the input by its caption, the focus goes there).
//
//   PlainValues inputs;
//   form->addRow(tr_("tires_odometer"), inputs.add("tiremountodometer", "tires_odometer",
//                                                  Values::number({.required = true}), this));
//   const std::optional<QVariant> odometer = inputs.value("tiremountodometer");
//   if (!odometer)
//       return; // refused
#include "pages/record/values/ValueKind.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <optional>

class PlainValues {
public:
    // Makes the widget of a value of this kind, named and a child of `parent`; a kind that
    // shows its caption itself (a check box) takes it.
    QWidget* add(const QString& objectName, const QString& captionId, ValueKindPtr kind, QWidget* parent);

    QWidget* widget(const QString& objectName) const;

    // The value in stored form (NULL when empty); nothing after refusing what was typed.
    std::optional<QVariant> value(const QString& objectName) const;
    // The value as a number (nothing after a refusal); NULL as nothing in `number`.
    bool number(const QString& objectName, std::optional<double>& number) const;
    // The text the input shows, and a text put in as the user would type it.
    QString text(const QString& objectName) const;
    void setText(const QString& objectName, const QString& text);
    // Shows a stored value (NULL: empty).
    void show(const QString& objectName, const QVariant& stored);
    // Empties the inputs, all of them when no names are given.
    void clear(const QStringList& objectNames = {});

private:
    struct Input {
        QString objectName;
        QString captionId;
        ValueKindPtr kind;
        QPointer<QWidget> widget;
    };
    const Input* find(const QString& objectName) const;
    // The input of this name; throws when there is none.
    const Input& at(const QString& objectName) const;

    QList<Input> m_inputs;
};
