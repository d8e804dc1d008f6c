#pragma once
// A control bound to a key of the configuration file, declared as a record page's field is:
// the key (ConfigKeys), the kind of control, its object name, the catalogue id of its caption
// and the framed group it sits in. ConfigForm builds the controls from a list of these, shows
// the stored values and writes each good value as its control changes.
//
//   ConfigField::check(ConfigKeys::Vf1, "Vf1", "main_vf1"),
//   ConfigField::number(ConfigKeys::LimitYellow, "limit2", "reminder_limit_2").atMost(100).inGroup("reminder_limits"),
//   ConfigField::text(ConfigKeys::EmailHost, "ehost", "settings_host"),
//   ConfigField::pick(ConfigKeys::DefaultDateSeparatorFormat, "cbdateseparator", "settings_datesep", {"/", ".", "-"}),
//
// A number field takes a number typed with the decimal separator in force, a whole one for an
// integer key, within its bounds; anything else is not written and leaving the field with it
// is refused. A text field of a secret key shows its text masked.
#include "data/ConfigKeys.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class ConfigFieldKind {
    Check,  // check box of a Boolean key
    Number, // line edit of a number, written as the key's type (a text key gets the typed text)
    Text,   // line edit of a text key
    Pick,   // fixed items: a text key stores the item's text, an integer key its position
};

struct ConfigFieldDecl {
    const ConfigKeyInfo* key = nullptr;
    ConfigFieldKind kind = ConfigFieldKind::Text;
    QString objectName;
    QString captionId;
    QString group;                 // catalogue id of the framed group; empty: none
    std::optional<double> minimum; // Number: the smallest value taken
    std::optional<double> maximum; // Number: the largest value taken
    QStringList items;             // Pick: the items (texts, or catalogue ids with captionedItems)
    bool captionedItems = false;   // Pick: the items are catalogue ids that follow the language

    ConfigFieldDecl& inGroup(const QString& groupCaptionId)
    {
        group = groupCaptionId;
        return *this;
    }
    ConfigFieldDecl& atLeast(double value)
    {
        minimum = value;
        return *this;
    }
    ConfigFieldDecl& atMost(double value)
    {
        maximum = value;
        return *this;
    }
    ConfigFieldDecl& itemCaptions()
    {
        captionedItems = true;
        return *this;
    }

    ConfigType type() const { return key->type; }
};

namespace ConfigField {
ConfigFieldDecl check(BoolKey key, const QString& objectName, const QString& captionId);
ConfigFieldDecl number(IntKey key, const QString& objectName, const QString& captionId);
ConfigFieldDecl number(FloatKey key, const QString& objectName, const QString& captionId);
ConfigFieldDecl number(TextKey key, const QString& objectName, const QString& captionId);
ConfigFieldDecl text(TextKey key, const QString& objectName, const QString& captionId);
ConfigFieldDecl pick(TextKey key, const QString& objectName, const QString& captionId, const QStringList& items);
ConfigFieldDecl pick(IntKey key, const QString& objectName, const QString& captionId, const QStringList& items);
} // namespace ConfigField
