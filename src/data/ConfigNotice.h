#pragma once
// The change notice of the configuration: after each write or removal of a key, the followers
// of that key hear of it, whoever wrote it (a configuration field, a page's own write, start-up)
// and read the new value through Config. A follower runs at once, inside the writer's handler
// and on the user-interface thread that writes the configuration; what it throws reaches that
// handler's guard.
//
//   ConfigNotice::follow(ConfigKeys::LimitYellow, this, [this] { grid()->viewport()->update(); });
#include "data/ConfigKeys.h"

#include <QObject>

#include <functional>

class ConfigNotice : public QObject {
    Q_OBJECT
public:
    static ConfigNotice& instance();

    // Calls changed after each change of the key while the receiver lives.
    template <ConfigType Type>
    static QMetaObject::Connection follow(ConfigKey<Type> key, QObject* receiver, std::function<void()> changed)
    {
        return follow(key.info(), receiver, std::move(changed));
    }
    static QMetaObject::Connection follow(const ConfigKeyInfo& key, QObject* receiver, std::function<void()> changed);

    // Tells the key's followers; Config calls it after each write and removal.
    void announce(const ConfigKeyInfo& key);

signals:
    // The registry entry (an element of ConfigKeys::all) whose value changed.
    void changed(const ConfigKeyInfo* key);
};
