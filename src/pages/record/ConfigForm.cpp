/*
 * Builds one control per declared configuration field, shows each key's stored value in it and
 * writes each good edit straight back to the configuration. The constructor lays the fields out by
 * group, builds and connects each control, shows the stored values, and only then follows each
 * key's change notices. An edit calls write, which reads the control through the field's value
 * kind and writes it under m_writing; the notice that this write raises is then not shown back
 * into the control that made it. showStored blocks the control's signals, so showing a value never
 * triggers a write. Number fields also call left when editing finishes, which refuses text that
 * cannot be read but writes nothing.
 */
#include "pages/record/ConfigForm.h"

#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/Refusal.h"
#include "shell/CaptionRegistry.h"
#include "shell/ConfigWrite.h"
#include "shell/ErrorLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The typed handle of a registry entry, for Config's typed reads and writes.
template <ConfigType Type>
ConfigKey<Type> typed(const ConfigKeyInfo* key)
{
    // The handle's index is the entry's position in ConfigRegistry, so the key must point into
    // that array.
    return ConfigKey<Type>{std::size_t(key - ConfigRegistry)};
}

// Gives the procedure name passed to guarded and writeConfiguration; for example, object name
// "limit2" gives "limit2Change".
QByteArray changeProcedure(const ConfigFieldDecl& field)
{
    return (field.objectName + QStringLiteral("Change")).toUtf8();
}

// Refusal messages name the field by its caption id, with its object name as the other part.
ValueContext contextOf(const ConfigFieldDecl& field)
{
    return {Refusal::fieldName(field.captionId, field.objectName)};
}

// The stored value of a field's key, as its value kind shows it.
QVariant storedValue(const ConfigFieldDecl& field)
{
    const Config& config = Config::instance();
    // A Date key has no typed read here and falls through to an empty QVariant.
    switch (field.type()) {
    case ConfigType::Bool:
        return config.read(typed<ConfigType::Bool>(field.key));
    case ConfigType::Int:
        return config.read(typed<ConfigType::Int>(field.key));
    case ConfigType::Float:
        return config.read(typed<ConfigType::Float>(field.key));
    case ConfigType::Text:
        return config.read(typed<ConfigType::Text>(field.key));
    case ConfigType::Date:
        break;
    }
    return QVariant();
}

} // namespace

ConfigForm::ConfigForm(QList<ConfigFieldDecl> fields, int rowsPerColumn, QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Fields without a group first, then the groups in the order they first appear.
    QStringList groups;
    for (const ConfigFieldDecl& field : m_fields)
        if (!groups.contains(field.group))
            groups.append(field.group);
    if (groups.removeOne(QString()))
        groups.prepend(QString());

    for (const QString& group : groups) {
        QWidget* area = nullptr;
        // Ungrouped fields sit in a plain widget with no margins; each group gets a titled box
        // whose title follows the language.
        if (group.isEmpty()) {
            area = new QWidget(this);
        } else {
            auto* box = new QGroupBox(this);
            CaptionRegistry::instance().addProperty(box, "title", group);
            area = box;
        }
        auto* grid = new QGridLayout(area);
        if (group.isEmpty())
            grid->setContentsMargins(0, 0, 0, 0);
        int placed = 0;
        int columns = 0;
        for (int i = 0; i < m_fields.size(); ++i) {
            const ConfigFieldDecl& field = m_fields.at(i);
            if (field.group != group)
                continue;
            // Each block has two grid columns, for label and control. With rowsPerColumn 3, the
            // fifth field (placed 4) lands in block 1, row 1, with its label in column 2 and its
            // control in column 3. With rowsPerColumn 0 every field stays in block 0, one per row.
            const int block = rowsPerColumn > 0 ? placed / rowsPerColumn : 0;
            const int row = rowsPerColumn > 0 ? placed % rowsPerColumn : placed;
            ++placed;
            // After the last block, columns is the index of the first unused grid column, which
            // receives the stretch below.
            columns = std::max(columns, 2 * block + 2);
            QWidget* control = build(i, area);
            // A control that carries its own caption spans both columns of its block and gets no
            // label.
            if (field.value->captionInside()) {
                grid->addWidget(control, row, 2 * block, 1, 2);
                continue;
            }
            auto* label = new QLabel(area);
            CaptionRegistry::instance().addProperty(label, "text", field.captionId);
            label->setBuddy(control);
            grid->addWidget(label, row, 2 * block);
            grid->addWidget(control, row, 2 * block + 1);
        }
        // The controls keep to the left; what is left over goes to an empty last column.
        grid->setColumnStretch(columns, 1);
        outer->addWidget(area);
    }
    outer->addStretch(1);
    reload();

    // The notices are followed only after reload has shown every stored value. The lambda keeps
    // the field's index, and it skips the key this form is writing at that moment.
    for (int i = 0; i < m_fields.size(); ++i) {
        const ConfigKeyInfo* key = m_fields.at(i).key;
        ConfigNotice::follow(*key, this, [this, i, key] {
            if (m_writing != key)
                showStored(i);
        });
    }
}

QWidget* ConfigForm::build(int index, QWidget* parent)
{
    const ConfigFieldDecl& field = m_fields.at(index);
    QWidget* control = field.value->make(parent);
    if (field.value->captionInside())
        field.value->setCaption(control, field.captionId);
    // Each change is written at once; a number that is not good yet is refused on leaving.
    field.value->onEdited(control, this, [this, index] { write(index); }, EditSignal::Any);
    // Only line edits get the leave check and password masking; other controls are left as built.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (field.number)
            connect(edit, &QLineEdit::editingFinished, this, [this, index] { left(index); });
        if (field.key->flags & ConfigFlag::Secret)
            edit->setEchoMode(QLineEdit::Password);
    }
    control->setObjectName(field.objectName);
    // The form finds controls through this hash, keyed by object name.
    m_controls.insert(field.objectName, control);
    return control;
}

void ConfigForm::reload()
{
    for (int i = 0; i < m_fields.size(); ++i)
        showStored(i);
}

void ConfigForm::writeLoaded()
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const ConfigFieldDecl& field = m_fields.at(i);
        // Keys the file already holds are left alone; a missing key is written only when its
        // control does not show the blank first state.
        if (Config::instance().exists(*field.key))
            continue;
        QWidget* control = m_controls.value(field.objectName);
        const bool differs = !field.value->isBlank(control);
        if (differs)
            write(i);
    }
}

void ConfigForm::showStored(int index)
{
    const ConfigFieldDecl& field = m_fields.at(index);
    // Showing runs under guarded with the field's change procedure name, the same name write uses.
    guarded(changeProcedure(field).constData(), [&] {
        QWidget* control = m_controls.value(field.objectName);
        // The stored value is shown, not written back.
        const QSignalBlocker block(control);
        field.value->show(control, storedValue(field), contextOf(field));
    });
}

void ConfigForm::write(int index)
{
    const ConfigFieldDecl& field = m_fields.at(index);
    const QByteArray procedure = changeProcedure(field);
    guarded(procedure.constData(), [&] {
        QWidget* control = m_controls.value(field.objectName);
        Config& config = Config::instance();
        // The form's own write is not shown back into the control that made it.
        const auto run = [&](const std::function<void()>& write) {
            // Keeps the previous writing key so that a write nested inside this one restores it.
            // The scope guard restores it even if writeConfiguration throws.
            const ConfigKeyInfo* outer = m_writing;
            m_writing = field.key;
            const auto restore = qScopeGuard([&] { m_writing = outer; });
            writeConfiguration(procedure.constData(), write);
        };
        // A text on its way to a good number is no error; leaving the field with it is.
        const ValueRead read = field.value->read(control, contextOf(field));
        // Text that cannot be read yet, or that yields no value, writes nothing and raises no
        // error here.
        if (!read.ok() || !read.value)
            return;
        const QVariant value = *read.value;
        switch (field.type()) {
        case ConfigType::Bool:
            run([&] { config.write(typed<ConfigType::Bool>(field.key), StoredFormat::toBool(value)); });
            break;
        case ConfigType::Int:
            // The conversion to int drops any fraction toward zero.
            run([&] { config.write(typed<ConfigType::Int>(field.key), int(value.toDouble())); });
            break;
        case ConfigType::Float:
            run([&] { config.write(typed<ConfigType::Float>(field.key), value.toDouble()); });
            break;
        case ConfigType::Text: {
            // A number of a text key is kept as typed; a text as it stands.
            const QString text = field.number ? field.value->text(control).trimmed() : value.toString();
            run([&] { config.writeText(*field.key, text); });
            break;
        }
        case ConfigType::Date:
            break;
        }
    });
}

void ConfigForm::left(int index)
{
    const ConfigFieldDecl& field = m_fields.at(index);
    QWidget* control = m_controls.value(field.objectName);
    // Only the refusal happens on leaving; nothing is written here.
    if (const ValueRead read = field.value->read(control, contextOf(field)); !read.ok())
        Refusal::refuse(control, read.refusal);
}
