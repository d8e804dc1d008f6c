#pragma once
// Radio buttons in a framed box that stand for one column: the checked button's value is the
// column's value, and a value that no button holds leaves every button unchecked. The record
// page binds it through its `value` property; a click of the user reports valueEdited, a value
// put in by the page does not. A group of a tool page (a calculator's choice) is made from
// caption ids alone: its buttons are named "<group>_<index>" and stand for their index.
#include "pages/record/RecordPageDecl.h"

#include <QGroupBox>
#include <QStringList>
#include <QVariant>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueEdited USER true)
public:
    RadioGroup(const QList<RadioOption>& options, QWidget* parent = nullptr);
    RadioGroup(const QString& objectName, const QString& titleId, const QStringList& itemIds,
               QWidget* parent = nullptr);

    // The checked button's value; null when none is checked.
    QVariant value() const;
    void setValue(const QVariant& value);
    // The checked button's place; -1 when none is checked.
    int index() const;
    void setIndex(int index);
    QRadioButton* item(int index) const;

signals:
    void valueEdited();

private:
    QButtonGroup* m_buttons = nullptr;
    QList<QVariant> m_values;
};
