#pragma once
// Where the database and the configuration file of this installation live, and the look at
// a database file before it is opened for writing.
//
// A `database/Trovadex.db3` or a `Trovadex.ini` beside the executable makes the installation
// portable: both files are then used (or made) beside the executable, whatever the user's
// folders hold. Otherwise each lives in the user's data or configuration folder. The build
// ships a template database under another name beside the executable; a missing working
// database is made as a copy of it, and nothing ever copies over an existing file.
#include "data/SchemaUpgrade.h"

#include <QString>

struct FileLocations {
    QString programFolder;    // the executable's folder
    QString userDataFolder;   // the platform's folder for the user's data of this program
    QString userConfigFolder; // the platform's folder for the user's configuration of it

    // The locations the platform's conventions give for this program.
    static FileLocations standard(const QString& programFolder);

    // True when a working database or a configuration stands beside the executable.
    bool portable() const;
    QString configFile() const;
    QString databaseFile() const;
    QString templateFile() const;
    // The folder of the files the program writes as it runs (the reminder list, the SQL
    // command files): beside the executable in a portable installation, which keeps all its
    // files together; the user's data folder otherwise, since the folder of an installed
    // program is not the user's to write.
    QString runtimeFolder() const;
    // The folder the save and open dialogs start in for the database `databaseFile` in use:
    // the program's folder where its user may write there (a portable installation, or the
    // program run from the folder it was built in), else the database's folder.
    QString dialogFolder(const QString& databaseFile) const;

    // Copies the template to the working database's place when no file is there yet; never
    // replaces a file. Throws AppError(ErrorClass::InOutError) when the copy cannot be made.
    void createDatabaseFromTemplate() const;
};

// What a look at a database file found, before anything is written to it.
struct DatabaseFileCheck {
    bool accepted = false;
    // Refused for now: another connection keeps the file locked (an installation upgrading or
    // repairing it); the file may be looked at again once it is free.
    bool busy = false;
    QString message;       // why the file was refused, in plain words; empty when accepted
    DbVersion version;     // the version the file states
    bool needsRepair = false; // a current-version file that lacks what the last step ensures
};

// Looks at the file on a read-only connection: the SQLite header, the SETTINGS row
// DBVERSION, the version range, whether the program may write to it, and whether a file of
// the current version needs a repair. Leaves every byte of the file as it was and makes
// nothing beside it.
DatabaseFileCheck checkDatabaseFile(const QString& path);

// Brings a file that the check found of an older version, or in need of a repair, up to date
// (SchemaUpgrade::run) on a connection of its own that leaves the file's journal mode as it
// is: a file whose upgrade fails keeps the mode it had, and the copy made first is the file
// as it was. Throws AppError; ErrorClass::DatabaseBusy while another connection holds the file.
UpgradeResult upgradeDatabaseFile(const QString& path);

// True while another connection holds the file's write lock (or keeps readers out while it
// commits), so that neither an upgrade nor the switch of its journal could start now.
bool databaseFileBusy(const QString& path);
