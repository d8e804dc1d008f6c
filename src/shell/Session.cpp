/*
 * Holds the single Session of the run, created on the first call to instance(). The user and
 * vehicle setters emit their signals only when the value really changes. The rights fields are set
 * and cleared together with the logged-in flag, so every rights query answers false until
 * setRights has run. checkOperation adds a warning dialog to allows().
 */
#include "shell/Session.h"
#include "data/AppError.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

Session& Session::instance()
{
    static Session session;
    return session;
}

void Session::reset()
{
    // The setters are used here so that listeners hear the user and vehicle being cleared, but
    // only when they were set.
    setCurrentUser(QString());
    setCurrentVehicle(QString());
    clearRights();
    m_closedFrozen = false;
    m_startupDone = false;
    m_opener = nullptr;
    m_jobs = nullptr;
}

JobRunner& Session::jobs() const
{
    // Throws instead of returning null, so a page that needs the runner fails loudly when no
    // window has registered one.
    if (!m_jobs)
        throw AppError(ErrorClass::InvalidOperation, QStringLiteral("No job runner is set for the pages' long work"));
    return *m_jobs;
}

void Session::setCurrentUser(const QString& user)
{
    if (user == m_currentUser)
        return;
    m_currentUser = user;
    emit currentUserChanged(user);
}

void Session::setCurrentVehicle(const QString& idName)
{
    if (idName == m_currentVehicle)
        return;
    m_currentVehicle = idName;
    emit currentVehicleChanged(idName);
}

void Session::setRights(const QString& accessLevel, const QString& accessModule, bool isAdmin)
{
    m_accessLevel = accessLevel;
    m_accessModule = accessModule;
    m_isAdmin = isAdmin;
    m_loggedIn = true;
}

void Session::clearRights()
{
    m_accessLevel.clear();
    m_accessModule.clear();
    m_isAdmin = false;
    m_loggedIn = false;
}

bool Session::allows(Rights::Operation op) const
{
    return m_loggedIn && Rights::OperationRights(m_accessLevel, m_isAdmin, op);
}

bool Session::allowsModule(const QString& button) const
{
    // The whole button list is rebuilt from the stored code on every call.
    return m_loggedIn && Rights::ModuleRights(m_accessModule, m_isAdmin).contains(button);
}

bool Session::checkOperation(Rights::Operation op) const
{
    if (allows(op))
        return true;
    // The warning text depends on the operation: msg_25 for Create, msg_26 for Save and msg_27 for
    // Delete. All three appear under the title msg_12.
    const char* text = "msg_25";
    if (op == Rights::Operation::Save)
        text = "msg_26";
    else if (op == Rights::Operation::Delete)
        text = "msg_27";
    Dialogs::instance().warning(tr_("msg_12"), tr_(text));
    return false;
}
