#pragma once
// A record page follows what the program commits (the commit notice): when an operation of any
// page wrote rows of the page's table that the page shows or would now read, the page reads
// its rows again, as after a Refresh of its own; a commit that touched none of them costs it
// nothing. A vehicle-bound page follows a rename of its vehicle, and a page with owned line
// pages reads its rows again after commits of their tables (figures it shows from its lines).
// A page with unsaved edits keeps them; its next Save, Cancel or Refresh reads the rows.
#include <QObject>

class CommitNotice;
class CommitWatch;
class RecordPage;

class CommitFollower : public QObject {
    Q_OBJECT
public:
    explicit CommitFollower(RecordPage& page);

    // Listens from now on to the page's table, its vehicle's renames and its owned lines'
    // tables (again after a detail page was added).
    void watch();

private:
    void follow(const CommitNotice& notice);
    // The page's rows read again, as after a Refresh (unless an edit is under way).
    void reread(bool extras);

    RecordPage& m_page;
    CommitWatch* m_watch = nullptr;
};
