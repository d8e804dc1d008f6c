#pragma once
// The pick-list combo of the record pages (PickOnlyCombo): values come only from its list,
// typed keys are discarded. Its first entry is empty, and Delete or Backspace empties it too,
// so every picker can be cleared (an empty picker is stored as NULL). A stored value that is
// not in the list any more (made inactive since) is still shown and kept, so that saving the
// record does not silently drop it.
#include <QComboBox>
#include <QStringList>

class PickCombo : public QComboBox {
    Q_OBJECT
public:
    explicit PickCombo(QWidget* parent = nullptr);
    // A picker of a tool page: its object name and the values it offers.
    static PickCombo* named(const QString& objectName, const QStringList& values = {});

    // Replaces the list; the value shown stays.
    void setItems(const QStringList& values);
    QStringList items() const;

    // Shows a value without counting as an edit; one that is not in the list is shown anyway.
    void setValue(const QString& value);
    // Takes a value as the user's pick does: shown, then told as an edit (edited).
    void pick(const QString& value);
    QString value() const { return currentText(); }

signals:
    // The user picked a value or cleared the picker.
    void edited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showValue(const QString& value);

    QStringList m_items;
    bool m_extra = false; // the last entry is a shown value that is not in the list
    bool m_listed = false; // the entries are "" and m_items (and the extra one)
};
