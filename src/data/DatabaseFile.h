#pragma once
// Where the database and the configuration file of this installation live, and the look at
// a database file before it is opened for writing.
//
// A `database/Trovadex.db3` or `Trovadex.ini` beside the executable is used where it stands
// (a portable installation, or files a user or an installer put there); otherwise each lives
// in the user's data or configuration folder. The build ships a template database under
// another name beside the executable; a missing working database is made as a copy of it,
// and nothing ever copies over an existing file.
#include "data/SchemaUpgrade.h"

#include <QString>

struct FileLocations {
    QString programFolder;    // the executable's folder
    QString userDataFolder;   // the platform's folder for the user's data of this program
    QString userConfigFolder; // the platform's folder for the user's configuration of it

    // The locations the platform's conventions give for this program.
    static FileLocations standard(const QString& programFolder);

    QString configFile() const;
    QString databaseFile() const;
    QString templateFile() const;

    // Copies the template to the working database's place when no file is there yet; never
    // replaces a file. Throws AppError(ErrorClass::InOutError) when the copy cannot be made.
    void createDatabaseFromTemplate() const;
};

// What a look at a database file found, before anything is written to it.
struct DatabaseFileCheck {
    bool accepted = false;
    QString message;       // why the file was refused, in plain words; empty when accepted
    DbVersion version;     // the version the file states
    bool needsRepair = false; // a current-version file that lacks what the last step ensures
};

// Looks at the file on a read-only connection: the SQLite header, the SETTINGS row
// DBVERSION, the version range, whether the program may write to it, and whether a file of
// the current version needs a repair. Leaves every byte of the file as it was.
DatabaseFileCheck checkDatabaseFile(const QString& path);
