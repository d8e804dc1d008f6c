#pragma once
// Writes of a record page outside its Save: a button that appends a row or changes one at once
// (perform, book in, mount, clear a picture), and a line that a button appends to a line
// page's owner row (the service's "Add part"). Each is one operation: the right, the locks,
// the owner stored, the unsaved-data question where pending edits would turn into a conflict
// or be dropped by reading the rows again (typed edits are never dropped without it), what the
// button needs from the user, then one transaction, and the rows and the data version
// afterwards. A check that fails inside the transaction refuses the write with its message
// (WriteRefusal): the transaction rolls back and nothing is written.
#include "shell/Rights.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class Connection;
class JobContext;
class QPushButton;
class RecordPage;

// What a button that writes outside Save needs (RecordPage::writeOutsideSave).
struct OutsideWrite {
    QString button;            // the button's object name: off while the write runs
    Rights::Operation right;   // create, change (Save) or delete
    bool closedLock = false;   // the current row's closed-record lock applies
    // The write puts rows into the page's dataset, so its pending edits would go along or
    // turn into a conflict: the unsaved-data question comes first, and a Yes drops them.
    // False: the write goes around the dataset through data functions and its pending edits
    // stay as they are, unless the rows are read again afterwards (rereadRows).
    bool pendingConflict = true;
    // After the checks, before the write: asks what it needs (an input); false stops quietly.
    std::function<bool()> collect;
    // Inside the transaction: appends or changes rows of the page's dataset (they are stamped
    // and applied after it), or, without pendingConflict, writes through data functions.
    std::function<void(Connection& connection)> write;
    // The write went around the page's dataset: its rows are read again afterwards, so
    // pending edits are asked about before the write (once collect has what it needs).
    bool rereadRows = false;
    // The button when it sits on another page than the one whose rules apply (the service's
    // batch tab appending to its part lines); nullptr: found by its name on the page.
    QPointer<QPushButton> buttonWidget{};
    // A write that may take long (a large file read and stored), made in place of `write` off
    // the window's thread: a job on a connection of its own, behind the progress window with
    // Cancel under the caption jobCaption. It keeps its write in one transaction of its own
    // and runs no owner totals; Cancel stops it with nothing written and ends the operation
    // quietly. A Cancel that comes once it writes finds it written, which the user is told. It goes around the page's dataset, as a write without pendingConflict does.
    std::function<void(JobContext& context)> job{};
    QString jobCaption{};
};

// A line appended by a button to a line page's owner row (RecordPage::appendLine).
struct LineAppend {
    QString button;                        // its object name, for the guard and the double click
    QPointer<QPushButton> buttonWidget{};  // the button when it sits on another page
    // After the right and the owner's lock: what the line needs from the user, and the checks
    // of what it takes (the stock a part line withdraws); false stops quietly, after any
    // message.
    std::function<bool()> collect;
    // Inside the transaction, once the owner row was read again and before the line: the
    // writes that come with it (the batch lowered) and the line's own values.
    std::function<QVariantMap(Connection& connection)> values;
    // Inside the transaction, after the line (its ID): the rows that refer to it (movements).
    std::function<void(Connection& connection, qint64 line)> after{};
};

class OutsideWriter : public QObject {
    Q_OBJECT
public:
    explicit OutsideWriter(RecordPage& page) : m_page(page) {}

    bool write(const OutsideWrite& write);
    std::optional<qint64> append(const LineAppend& line);
    // A new record on another module's page tied to the current row (RecordPage::openTiedNew).
    bool openTiedNew(const QString& module, const std::function<QVariantMap(int row)>& values);

    // The second press of a double click on a writing button is no second click.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the write's job and waits for it; false when it was cancelled.
    bool runJob(const OutsideWrite& write);

    RecordPage& m_page;
    bool m_writing = false;
    QSet<QObject*> m_buttons;
};
