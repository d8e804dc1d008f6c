#pragma once
// The controls of declared configuration fields (ConfigFieldDecl): each shows the stored value
// of its key, and each change of a control writes the value at once through Config, as long
// as the value is good; a bad number is not written, and leaving its field with it is refused
// (Refusal) with the focus back on it. Captions and group titles follow the language. A key
// that something else writes meanwhile (ConfigNotice) is shown again at once.
//
// Fields sit in their framed groups, in the order the groups first appear; fields without a
// group come first. With rowsPerColumn, the fields of a group fill columns of that many rows.
//
//   auto* limits = new ConfigForm({
//       ConfigField::number(ConfigKeys::LimitGreen, "limit1", "reminder_limit_1").atMost(100).inGroup("reminder_limits"),
//       ...});
#include "pages/record/ConfigFieldDecl.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

class ConfigForm : public QWidget {
    Q_OBJECT
public:
    explicit ConfigForm(QList<ConfigFieldDecl> fields, int rowsPerColumn = 0, QWidget* parent = nullptr);

    // The control of a field by its object name, or nullptr.
    QWidget* control(const QString& objectName) const { return m_controls.value(objectName); }
    template <class T>
    T* control(const QString& objectName) const
    {
        return qobject_cast<T*>(control(objectName));
    }

    // Shows every stored value again, without writing anything.
    void reload();
    // What loading the form at start does: each key that the file does not hold yet and whose
    // value differs from its control's first state (a check box unchecked, an empty edit, a
    // pick at its first item) is written, so that from then on the file holds the form's keys.
    void writeLoaded();

private:
    // The control of the field at this position of m_fields, connected to its writes.
    QWidget* build(int index, QWidget* parent);
    void showStored(int index);
    void write(int index);
    // Leaving a number field: a text it cannot take is refused.
    void left(int index);

    QList<ConfigFieldDecl> m_fields;
    QHash<QString, QWidget*> m_controls;
    const ConfigKeyInfo* m_writing = nullptr; // the key this form is writing now
};
