#pragma once
// The reads and writes of the messages between users (MESSAGE rows). Every function binds the
// user it acts for, and each write decides in its own transaction from the row as it stands
// then, not from a list read earlier: a user marks read and deletes only his own messages,
// and a sender deletes only what nobody has read yet.
//
// Unread is STATUS 0 or NULL (rows of older files may hold NULL).
#include <QDateTime>
#include <QString>
#include <QVariant>

class Connection;
class DataModule;
class Dataset;

namespace MessageStore {

// Whether a stored STATUS means unread.
bool isUnread(const QVariant& status);

// Unread messages waiting for the user.
int unreadCount(const Connection& connection, const QString& user);

// Points tblMessage at the user's incoming and tblMessageSent at his sent messages and reads
// them.
void openLists(DataModule& dataModule, const QString& user);

// Opens tblMessageSending empty (no row read) for a new message.
Dataset& openDraft(DataModule& dataModule);

enum class SendResult { Sent, NoReceiver, UnknownReceiver };
// Stores the draft (the one appended row of tblMessageSending) from `user` at `now` as unread,
// in one transaction that first finds the receiver among the USERNAMEs. A refused draft is
// not written and stays as it was.
SendResult send(Dataset& draft, const QString& user, const QDateTime& now);

// Marks the user's unread message read at `now`. False when it is not the user's or was
// read already (nothing written).
bool markRead(Connection& connection, qint64 id, const QString& user, const QDateTime& now);

// Deletes a message the user received, read or not. False when there is no such message.
bool deleteIncoming(Connection& connection, qint64 id, const QString& user);

// Deletes a message the user sent while nobody has read it. False when it has been read or
// is not his (nothing deleted).
bool deleteSent(Connection& connection, qint64 id, const QString& user);

} // namespace MessageStore
