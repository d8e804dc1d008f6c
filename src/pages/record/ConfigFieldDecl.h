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
#include "pages/record/values/ValueKind.h"

#include <QString>
#include <QStringList>

#include <optional>

struct ConfigFieldDecl {
    const ConfigKeyInfo* key = nullptr;
    ValueKindPtr value; // the control's kind: its widget, display, reading and enabling
    QString objectName;
    QString captionId;
    QString group;                 // catalogue id of the framed group; empty: none
    // What a number field takes, and the items of a pick (texts, or catalogue ids that follow
    // the language with itemCaptions); the value kind is made from them.
    std::optional<NumberRule> number;
    QStringList items;
    bool captionedItems = false;

    ConfigFieldDecl& inGroup(const QString& groupCaptionId)
    {
        group = groupCaptionId;
        return *this;
    }
    ConfigFieldDecl& atLeast(double value);
    ConfigFieldDecl& atMost(double value);
    ConfigFieldDecl& itemCaptions();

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
