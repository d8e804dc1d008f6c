/*
 * NewMessageCheck keeps the unread-message flag current. A CommitWatch on MESSAGE runs
 * CheckNewMessage after each commit, which recounts the user's unread rows, stores the result in
 * m_waiting and emits changed.
 */
#include "modules/message/NewMessageCheck.h"

#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "modules/message/store/MessageStore.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"

NewMessageCheck::NewMessageCheck(DataModule& dataModule, QObject* parent) : QObject(parent), m_dataModule(dataModule)
{
    // The watch is parented to this object, so it is deleted with it; its argument is ignored.
    new CommitWatch(m_dataModule, {QStringLiteral("MESSAGE")}, [this](const auto&) { CheckNewMessage(); },
                    this);
}

void NewMessageCheck::CheckNewMessage()
{
    guarded("CheckNewMessage", [&] {
        const QString user = Session::instance().currentUser();
        // Short-circuit: without a connection or a user, no query runs and waiting is false.
        const bool waiting = m_dataModule.isConnected() && !user.isEmpty()
                             && MessageStore::unreadCount(m_dataModule.connection(), user) > 0;
        m_waiting = waiting;
        // changed is emitted on every check, even when the value did not change.
        emit changed(waiting);
    });
}
