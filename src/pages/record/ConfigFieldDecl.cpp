#include "pages/record/ConfigFieldDecl.h"

namespace {

ConfigFieldDecl field(const ConfigKeyInfo& key, ConfigFieldKind kind, const QString& objectName,
                      const QString& captionId, const QStringList& items = {})
{
    ConfigFieldDecl d;
    d.key = &key;
    d.kind = kind;
    d.objectName = objectName;
    d.captionId = captionId;
    d.items = items;
    return d;
}

} // namespace

namespace ConfigField {

ConfigFieldDecl check(BoolKey key, const QString& objectName, const QString& captionId)
{
    return field(key.info(), ConfigFieldKind::Check, objectName, captionId);
}

ConfigFieldDecl number(IntKey key, const QString& objectName, const QString& captionId)
{
    return field(key.info(), ConfigFieldKind::Number, objectName, captionId);
}

ConfigFieldDecl number(FloatKey key, const QString& objectName, const QString& captionId)
{
    return field(key.info(), ConfigFieldKind::Number, objectName, captionId);
}

ConfigFieldDecl number(TextKey key, const QString& objectName, const QString& captionId)
{
    return field(key.info(), ConfigFieldKind::Number, objectName, captionId);
}

ConfigFieldDecl text(TextKey key, const QString& objectName, const QString& captionId)
{
    return field(key.info(), ConfigFieldKind::Text, objectName, captionId);
}

ConfigFieldDecl pick(TextKey key, const QString& objectName, const QString& captionId, const QStringList& items)
{
    return field(key.info(), ConfigFieldKind::Pick, objectName, captionId, items);
}

ConfigFieldDecl pick(IntKey key, const QString& objectName, const QString& captionId, const QStringList& items)
{
    return field(key.info(), ConfigFieldKind::Pick, objectName, captionId, items);
}

} // namespace ConfigField
