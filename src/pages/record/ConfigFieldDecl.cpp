/*
 * Builds configuration field declarations, each pairing a config key with the value kind that
 * reads its editor, the editor's object name and its caption id. Number fields keep their
 * NumberRule so that atLeast and atMost can change it and rebuild the kind; pick fields keep their
 * items so that itemCaptions can rebuild the kind with captioned items.
 */
#include "pages/record/ConfigFieldDecl.h"

#include <limits>

namespace {

ConfigFieldDecl configField(const ConfigKeyInfo& key, ValueKindPtr value, const QString& objectName,
                            const QString& captionId)
{
    ConfigFieldDecl d;
    // Only the address is kept, so the ConfigKeyInfo must outlive the declaration.
    d.key = &key;
    d.value = std::move(value);
    d.objectName = objectName;
    d.captionId = captionId;
    return d;
}

// A number field: an empty edit is no number; an integer key takes whole numbers that an int
// holds.
ConfigFieldDecl numberField(const ConfigKeyInfo& key, const QString& objectName, const QString& captionId)
{
    NumberRule rule{.required = true};
    // An Int key takes whole numbers within the range of int, so 2.5 or 3e10 is refused.
    if (key.type == ConfigType::Int) {
        rule.whole = true;
        rule.minimum = double(std::numeric_limits<int>::min());
        rule.maximum = double(std::numeric_limits<int>::max());
    }
    ConfigFieldDecl d = configField(key, Values::number(rule), objectName, captionId);
    // Kept so that atLeast and atMost can change the bounds later.
    d.number = rule;
    return d;
}

ConfigFieldDecl pickField(const ConfigKeyInfo& key, const QString& objectName, const QString& captionId,
                          const QStringList& items)
{
    ConfigFieldDecl d =
        configField(key, Values::items(items, false, key.type == ConfigType::Int), objectName, captionId);
    d.items = items;
    return d;
}

} // namespace

ConfigFieldDecl& ConfigFieldDecl::atLeast(double limit)
{
    // Only number fields have a rule, so the call changes nothing for any other field; the kind is
    // rebuilt because it was made from the old rule.
    if (number) {
        number->minimum = limit;
        value = Values::number(*number);
    }
    return *this;
}

ConfigFieldDecl& ConfigFieldDecl::atMost(double limit)
{
    if (number) {
        number->maximum = limit;
        value = Values::number(*number);
    }
    return *this;
}

ConfigFieldDecl& ConfigFieldDecl::itemCaptions()
{
    captionedItems = true;
    value = Values::items(items, true, type() == ConfigType::Int);
    return *this;
}

namespace ConfigField {

ConfigFieldDecl check(BoolKey key, const QString& objectName, const QString& captionId)
{
    return configField(key.info(), Values::check(), objectName, captionId);
}

ConfigFieldDecl number(IntKey key, const QString& objectName, const QString& captionId)
{
    return numberField(key.info(), objectName, captionId);
}

ConfigFieldDecl number(FloatKey key, const QString& objectName, const QString& captionId)
{
    return numberField(key.info(), objectName, captionId);
}

ConfigFieldDecl number(TextKey key, const QString& objectName, const QString& captionId)
{
    // The whole-number bounds apply only when the key's type is Int.
    return numberField(key.info(), objectName, captionId);
}

ConfigFieldDecl text(TextKey key, const QString& objectName, const QString& captionId)
{
    return configField(key.info(), Values::text(), objectName, captionId);
}

ConfigFieldDecl pick(TextKey key, const QString& objectName, const QString& captionId, const QStringList& items)
{
    return pickField(key.info(), objectName, captionId, items);
}

ConfigFieldDecl pick(IntKey key, const QString& objectName, const QString& captionId, const QStringList& items)
{
    return pickField(key.info(), objectName, captionId, items);
}

} // namespace ConfigField
