#pragma once
// Save's path of a record page, as its SaveDecl says (and Delete's, beside it): the checks in
// their order (the save right, the vehicle or owner, the closed-record and owner locks, the
// required fields, typed texts that are no number or date, the page's own checks, the
// declared questions about the row), then one transaction with the rows stamped and their
// owned values put in, the page's writes before and after the row, the row, the odometer
// hand-off, the figures of other rows that follow the row's changed columns
// (DependentFigures) and the owner's totals. A page that writes its rows as they are left
// (SaveDecl::onLeave) has them written so before another row becomes current. After a write
// the position goes back to the saved row (RestorePosition).
#include <QtGlobal>

class RecordPage;

class SavePath {
public:
    explicit SavePath(RecordPage& page);

    // Save's checks and questions, in its order; a refused lock cancels the edit when
    // cancelOnLock.
    bool allowed(int row, qint64 id, bool cancelOnLock) const;
    // Save's writes in one transaction. Returns the saved row's ID.
    qint64 write(int row, qint64 id) const;
    // SaveDecl::onLeave: the changed rows written as another row becomes current; true when
    // nothing is left unsaved.
    bool writeLeftRow();
    // Delete's checks, question and transaction (the page's writes with it, the owned lines'
    // delete rule, the row, the owner's totals); true when the row is gone.
    bool remove() const;
    // RestorePosition: back on the row of the ID (or at the record number); announce tells
    // the user when a filter hides the row now (msg_228, msg_229).
    void restorePosition(qint64 id, int recordNumber, bool announce) const;

private:
    RecordPage& m_page;
    bool m_leaving = false;
};
