#pragma once
// The owner's side of master–detail: the pages that belong to a record page's row (its detail
// tabs and line grids). Main and Refresh ask about their unsaved rows with the page's own
// (RecordPageDecl::details.unsavedQuestion); the page's Delete applies each owned page's
// OwnerDecl::onDelete (refused while lines exist, or the lines removed in the same
// transaction); New asks about their unsaved rows as a move of the owner row does.
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include "data/Dataset.h"

class Connection;
class RecordPage;

class LinePages {
public:
    explicit LinePages(RecordPage& page) : m_page(page) {}

    void add(RecordPage* lines);
    // Every line page, in the order added.
    QList<RecordPage*> pages() const;
    // The pages whose owner is this page's dataset, and the tables of their lines.
    QList<RecordPage*> ownedPages() const;
    QSet<QString> ownedTables() const;

    // The owned pages' delete rule for the row about to be deleted: Refuse shows its message
    // and returns true while lines exist; removeLines deletes them (inside Delete's
    // transaction).
    bool refuseDelete(int row) const;
    void removeLines(Connection& connection, int row) const;
    // New leaves the owner's row: the owned pages' unsaved rows are asked about as by a move.
    bool leaveRefused() const;

    // UnsavedDataGuard over the page and its line pages: false when the user keeps them.
    bool unsavedDataGuard(bool saveButtons) const;
    // Every line page's edits dropped (Refresh and Main).
    void cancelAll() const;

private:
    RecordPage& m_page;
    QList<QPointer<RecordPage>> m_pages;
};
