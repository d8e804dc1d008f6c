#pragma once
// The start-up's way to an open database: the working database made from the template when it
// is missing, then the configured file looked at before anything is written to it, waited for
// while another installation holds it, upgraded or repaired, and opened; a file that cannot be
// used says why and the user may choose another, which is remembered.
#include "data/DatabaseFile.h"

#include <QString>

#include <functional>

class DataModule;

class DatabaseOpening {
public:
    enum class Result { Connected, NotConnected, Restarting };

    DatabaseOpening(DataModule& data, FileLocations files);

    // Called as soon as a file is known to be ours: its version and its path.
    std::function<void(int version, const QString& path)> onChecked;

    // Until the data module is connected with its datasets ready, or the user gave up
    // (NotConnected), or an older file was upgraded and the program must start again
    // (Restarting).
    Result run();

    // Why the last file was refused ("" when none was), for the closing message.
    const QString& refusal() const { return m_refusal; }
    // The user chose the file that is open now (it is remembered as the database).
    bool chosen() const { return m_chosen; }

private:
    void prepareDefault();
    Result open();
    bool chooseAnother();
    bool refuse(const QString& reason);
    bool waitWhileBusy();

    DataModule& m_data;
    FileLocations m_files;
    QString m_path;
    QString m_refusal;
    bool m_chosen = false;
};
