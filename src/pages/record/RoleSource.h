#pragma once
// Where a role picker takes its names from: a table (people, partners, sites, vehicles, trips),
// the column(s) that make up the name, and the role flags of which a row needs at least one
// ("DRIVER"). The same flags are set on an entry that a "+" button adds to the picker.
//
//   RoleSource::people({"DRIVER"})              active drivers
//   RoleSource::partners({"PETROLSTATION"})     active petrol stations
//   RoleSource::people().sortedByName()         every active person, sorted
#include <QString>
#include <QStringList>

struct RoleSource {
    QString table;           // "PEOPLE"
    QStringList nameColumns; // the name; several columns are joined with "-"
    QStringList roles;       // at least one of them true; empty: no role needed
    bool activeOnly = true;  // only rows whose ACTIVE is true
    bool sorted = false;     // sorted by name instead of in stored order
    // A vehicle picker that lists only vehicles of the site chosen on the Main page and those
    // without a site (person and partner pickers follow the site always).
    bool followsSite = false;

    static RoleSource people(QStringList roles = {});
    static RoleSource partners(QStringList roles = {});
    static RoleSource sites();
    static RoleSource vehicles();

    RoleSource& sortedByName()
    {
        sorted = true;
        return *this;
    }
    RoleSource& ofChosenSite()
    {
        followsSite = true;
        return *this;
    }
};
