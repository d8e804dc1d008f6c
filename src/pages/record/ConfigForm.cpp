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
    return ConfigKey<Type>{std::size_t(key - ConfigRegistry)};
}

QChar separator()
{
    return DisplayFormats::current().decimalSeparator;
}

QString numberText(double value)
{
    return StoredFormat::formatNumber(value, 10, separator());
}

QByteArray changeProcedure(const ConfigFieldDecl& field)
{
    return (field.objectName + QStringLiteral("Change")).toUtf8();
}

// The text a number or text field shows for the stored value.
QString storedText(const ConfigFieldDecl& field)
{
    const Config& config = Config::instance();
    switch (field.type()) {
    case ConfigType::Int:
        return QString::number(config.read(typed<ConfigType::Int>(field.key)));
    case ConfigType::Float:
        return numberText(config.read(typed<ConfigType::Float>(field.key)));
    case ConfigType::Text:
        return config.read(typed<ConfigType::Text>(field.key));
    case ConfigType::Bool:
    case ConfigType::Date:
        break;
    }
    return QString();
}

// The position of the stored value among a pick's items; -1 when it is none of them.
int storedItem(const ConfigFieldDecl& field)
{
    const Config& config = Config::instance();
    if (field.type() == ConfigType::Int) {
        const int index = config.read(typed<ConfigType::Int>(field.key));
        return index >= 0 && index < field.items.size() ? index : -1;
    }
    return int(field.items.indexOf(config.read(typed<ConfigType::Text>(field.key))));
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
            const int block = rowsPerColumn > 0 ? placed / rowsPerColumn : 0;
            const int row = rowsPerColumn > 0 ? placed % rowsPerColumn : placed;
            ++placed;
            columns = std::max(columns, 2 * block + 2);
            QWidget* control = build(i, area);
            if (field.kind == ConfigFieldKind::Check) {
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
    QWidget* control = nullptr;
    switch (field.kind) {
    case ConfigFieldKind::Check: {
        auto* box = new QCheckBox(parent);
        CaptionRegistry::instance().addProperty(box, "text", field.captionId);
        connect(box, &QCheckBox::toggled, this, [this, index] { write(index); });
        control = box;
        break;
    }
    case ConfigFieldKind::Number:
    case ConfigFieldKind::Text: {
        auto* edit = new QLineEdit(parent);
        if (field.kind == ConfigFieldKind::Number) {
            edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
            connect(edit, &QLineEdit::editingFinished, this, [this, index] { left(index); });
        }
        if (field.key->flags & ConfigFlag::Secret)
            edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textChanged, this, [this, index] { write(index); });
        control = edit;
        break;
    }
    case ConfigFieldKind::Pick: {
        auto* combo = new QComboBox(parent);
        for (int i = 0; i < field.items.size(); ++i) {
            combo->addItem(field.items.at(i));
            if (field.captionedItems)
                CaptionRegistry::instance().add(combo, field.items.at(i), [combo, i](const QString& text) {
                    combo->setItemText(i, text);
                });
        }
        connect(combo, &QComboBox::currentIndexChanged, this, [this, index] { write(index); });
        control = combo;
        break;
    }
    }
    control->setObjectName(field.objectName);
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
        if (Config::instance().exists(*field.key))
            continue;
        QWidget* control = m_controls.value(field.objectName);
        bool differs = false;
        switch (field.kind) {
        case ConfigFieldKind::Check:
            differs = static_cast<QCheckBox*>(control)->isChecked();
            break;
        case ConfigFieldKind::Number:
        case ConfigFieldKind::Text:
            differs = !static_cast<QLineEdit*>(control)->text().isEmpty();
            break;
        case ConfigFieldKind::Pick:
            differs = static_cast<QComboBox*>(control)->currentIndex() > 0;
            break;
        }
        if (differs)
            write(i);
    }
}

void ConfigForm::showStored(int index)
{
    const ConfigFieldDecl& field = m_fields.at(index);
    guarded(changeProcedure(field).constData(), [&] {
        QWidget* control = m_controls.value(field.objectName);
        // The stored value is shown, not written back.
        const QSignalBlocker block(control);
        switch (field.kind) {
        case ConfigFieldKind::Check:
            static_cast<QCheckBox*>(control)->setChecked(Config::instance().read(typed<ConfigType::Bool>(field.key)));
            break;
        case ConfigFieldKind::Number:
        case ConfigFieldKind::Text:
            static_cast<QLineEdit*>(control)->setText(storedText(field));
            break;
        case ConfigFieldKind::Pick:
            static_cast<QComboBox*>(control)->setCurrentIndex(storedItem(field));
            break;
        }
    });
}

std::optional<QString> ConfigForm::numberRefusal(const ConfigFieldDecl& field, const QString& text)
{
    const QString name = Refusal::fieldName(field.captionId, field.objectName);
    const QString typed = text.trimmed();
    const std::optional<double> value = StoredFormat::parseNumber(typed, separator());
    if (!value)
        return Refusal::notANumber(name, typed);
    std::optional<double> minimum = field.minimum;
    std::optional<double> maximum = field.maximum;
    if (field.type() == ConfigType::Int) {
        if (std::trunc(*value) != *value)
            return Refusal::notWhole(name, typed);
        // An integer key holds what an int holds.
        minimum = std::max(minimum.value_or(-INFINITY), double(std::numeric_limits<int>::min()));
        maximum = std::min(maximum.value_or(INFINITY), double(std::numeric_limits<int>::max()));
    }
    if (minimum && *value < *minimum)
        return Refusal::tooSmall(name, typed, numberText(*minimum));
    if (maximum && *value > *maximum)
        return Refusal::tooLarge(name, typed, numberText(*maximum));
    return std::nullopt;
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
            const ConfigKeyInfo* outer = m_writing;
            m_writing = field.key;
            const auto restore = qScopeGuard([&] { m_writing = outer; });
            writeConfiguration(procedure.constData(), write);
        };
        switch (field.kind) {
        case ConfigFieldKind::Check: {
            const bool checked = static_cast<QCheckBox*>(control)->isChecked();
            run([&] { config.write(typed<ConfigType::Bool>(field.key), checked); });
            break;
        }
        case ConfigFieldKind::Number: {
            const QString text = static_cast<QLineEdit*>(control)->text().trimmed();
            // A text on its way to a good number is no error; leaving the field with it is.
            if (numberRefusal(field, text))
                return;
            const double value = *StoredFormat::parseNumber(text, separator());
            if (field.type() == ConfigType::Int)
                run([&] { config.write(typed<ConfigType::Int>(field.key), int(value)); });
            else if (field.type() == ConfigType::Float)
                run([&] { config.write(typed<ConfigType::Float>(field.key), value); });
            else
                run([&] { config.writeText(*field.key, text); });
            break;
        }
        case ConfigFieldKind::Text: {
            const QString text = static_cast<QLineEdit*>(control)->text();
            run([&] { config.writeText(*field.key, text); });
            break;
        }
        case ConfigFieldKind::Pick: {
            const int item = static_cast<QComboBox*>(control)->currentIndex();
            if (item < 0)
                return;
            if (field.type() == ConfigType::Int)
                run([&] { config.write(typed<ConfigType::Int>(field.key), item); });
            else
                run([&] { config.writeText(*field.key, field.items.at(item)); });
            break;
        }
        }
    });
}

void ConfigForm::left(int index)
{
    const ConfigFieldDecl& field = m_fields.at(index);
    auto* edit = control<QLineEdit>(field.objectName);
    if (const std::optional<QString> refusal = numberRefusal(field, edit->text()))
        Refusal::refuse(edit, *refusal);
}
