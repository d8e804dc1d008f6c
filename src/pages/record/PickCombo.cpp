#include "pages/record/PickCombo.h"

#include <QKeyEvent>

PickCombo* PickCombo::named(const QString& objectName, const QStringList& values)
{
    auto* combo = new PickCombo;
    combo->setObjectName(objectName);
    combo->setItems(values);
    return combo;
}

PickCombo::PickCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    addItem(QString());
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Picking another value drops a shown value that is no longer offered.
        if (m_extra && index != count() - 1) {
            const QString picked = itemText(index);
            showValue(picked);
        }
        emit edited();
    });
}

void PickCombo::setItems(const QStringList& values)
{
    const QString shown = currentText();
    m_items = values;
    m_listed = false;
    showValue(shown);
}

QStringList PickCombo::items() const
{
    return m_items;
}

void PickCombo::setValue(const QString& value)
{
    showValue(value);
}

void PickCombo::pick(const QString& value)
{
    showValue(value);
    emit edited();
}

void PickCombo::showValue(const QString& value)
{
    const QSignalBlocker block(this);
    // The list is built again only when the items changed: showing another row's value only
    // takes away the value shown last that the list does not offer.
    if (m_listed && count() == m_items.size() + 1 + (m_extra ? 1 : 0)) {
        if (m_extra)
            removeItem(count() - 1);
    } else {
        clear();
        addItem(QString());
        addItems(m_items);
        m_listed = true;
    }
    m_extra = false;
    if (value.isEmpty()) {
        setCurrentIndex(0);
        return;
    }
    const int found = m_items.indexOf(value);
    if (found >= 0) {
        setCurrentIndex(found + 1);
        return;
    }
    addItem(value);
    m_extra = true;
    setCurrentIndex(count() - 1);
}

void PickCombo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        if (!currentText().isEmpty()) {
            showValue(QString());
            emit edited();
        }
        event->accept();
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept(); // only values of the list: typed keys are dropped
        return;
    }
    QComboBox::keyPressEvent(event);
}
