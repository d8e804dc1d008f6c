/*
 * One shared instance emits changed for each announced key; follow connects a receiver to it and
 * runs the callback only for the followed key.
 */
#include "data/ConfigNotice.h"

ConfigNotice& ConfigNotice::instance()
{
    static ConfigNotice notice;
    return notice;
}

QMetaObject::Connection ConfigNotice::follow(const ConfigKeyInfo& key, QObject* receiver,
                                             std::function<void()> changed)
{
    const ConfigKeyInfo* followed = &key;
    return connect(&instance(), &ConfigNotice::changed, receiver,
                   [followed, changed = std::move(changed)](const ConfigKeyInfo* key) {
                       // Matched by address: the same registry entry, not an equal copy.
                       if (key == followed)
                           changed();
                   });
}

void ConfigNotice::announce(const ConfigKeyInfo& key)
{
    emit changed(&key);
}
