/*
 * Factory functions that fill a RoleSource's table and name column. people and partners take the
 * given role flags, while sites and vehicles need none. Every other field keeps its default.
 */
#include "pages/record/RoleSource.h"

RoleSource RoleSource::people(QStringList roles)
{
    return {QStringLiteral("PEOPLE"), {QStringLiteral("FULLNAME")}, std::move(roles)};
}

RoleSource RoleSource::partners(QStringList roles)
{
    return {QStringLiteral("PARTNER"), {QStringLiteral("NAME")}, std::move(roles)};
}

RoleSource RoleSource::sites()
{
    return {QStringLiteral("SITE"), {QStringLiteral("NAME")}, {}};
}

RoleSource RoleSource::vehicles()
{
    return {QStringLiteral("VEHICLE"), {QStringLiteral("IDNAME")}, {}};
}
