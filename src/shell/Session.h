#pragma once
// The run-time state of one run that pages and rules read: the logged-in user with the rights of
// that login, the current vehicle (the row chosen on the Main page), the database-wide switches
// that pages obey, the window that opens module pages and the window's runner of long work. The
// main window fills it; nothing here knows the main window.
#include "shell/Rights.h"

#include <QObject>
#include <QString>

class JobRunner;
class ModuleOpener;

class Session : public QObject {
    Q_OBJECT
public:
    static Session& instance();

    // Back to the state of a fresh start (no user, no vehicle, no opener, no job runner).
    void reset();

    // CurrentUser: the name written into CREATEDBY, MODIFIEDBY and LOG.USER.
    const QString& currentUser() const { return m_currentUser; }
    void setCurrentUser(const QString& user);

    // The current vehicle's IDNAME ("" when none is chosen).
    const QString& currentVehicle() const { return m_currentVehicle; }
    void setCurrentVehicle(const QString& idName);

    // The rights of the login: AccessLevel, AccessModule, IsAdmin. setRights marks a user as
    // logged in; clearRights (logout) leaves nobody whose rights count.
    void setRights(const QString& accessLevel, const QString& accessModule, bool isAdmin);
    void clearRights();
    bool loggedIn() const { return m_loggedIn; }
    bool isAdmin() const { return m_isAdmin; }

    // OperationRights for the logged-in user; nothing is allowed while nobody is logged in.
    bool allows(Rights::Operation op) const;
    // The module right for a module's ribbon button ("mbtn31"): granted by ModuleRights of the
    // login; nothing is granted while nobody is logged in.
    bool allowsModule(const QString& button) const;
    // The check of New, Save and Delete: allows(), and when refused the warning "You have no
    // right to create!" (save, delete) under "Permission checking".
    bool checkOperation(Rights::Operation op) const;

    // CLOSEDFROZEN of the open database.
    bool closedFrozen() const { return m_closedFrozen; }
    void setClosedFrozen(bool on) { m_closedFrozen = on; }

    // StartupDone: false until the window has finished its start-up steps.
    bool startupDone() const { return m_startupDone; }
    void setStartupDone(bool done) { m_startupDone = done; }

    ModuleOpener* moduleOpener() const { return m_opener; }
    void setModuleOpener(ModuleOpener* opener) { m_opener = opener; }

    // The window's runner of long work, for pages that were not given it (a record page's
    // export). jobs() throws AppError when no window has set one.
    JobRunner& jobs() const;
    void setJobRunner(JobRunner* jobs) { m_jobs = jobs; }
    JobRunner* jobRunner() const { return m_jobs; }

signals:
    void currentVehicleChanged(const QString& idName);
    void currentUserChanged(const QString& user);

private:
    Session() = default;

    QString m_currentUser;
    QString m_currentVehicle;
    QString m_accessLevel;
    QString m_accessModule;
    bool m_isAdmin = false;
    bool m_loggedIn = false;
    bool m_closedFrozen = false;
    bool m_startupDone = false;
    ModuleOpener* m_opener = nullptr;
    JobRunner* m_jobs = nullptr;
};
