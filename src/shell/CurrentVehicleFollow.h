#pragma once
// Keeps the current vehicle and the lists of active vehicles (the Main page's list, the
// vehicle pickers) in step with the vehicles as stored: after each commit that wrote VEHICLE,
// the lists are read again; a renamed current vehicle stays current under its new name, one
// that was deactivated or deleted gives way to the first active vehicle (or none). A rename
// reaches the records of every dataset (they hold the new name through the cascade), so the
// open datasets are read again then.
#include <QObject>
#include <QString>

class CommitNotice;
class CommitWatch;
class DataModule;

class CurrentVehicleFollow : public QObject {
    Q_OBJECT
public:
    explicit CurrentVehicleFollow(DataModule& dataModule, QObject* parent = nullptr);

private:
    void follow(const CommitNotice& notice);

    DataModule& m_dataModule;
    CommitWatch* m_watch = nullptr;
};
