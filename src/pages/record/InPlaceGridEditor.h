#pragma once
// A grid whose rows are edited in place, with its New, Save, Delete and Cancel buttons (the
// lookup values and currency ratios of the Variables page). Each button checks its right;
// Save and Delete write in one transaction and remember the data version; Cancel drops every
// unsaved change by reading the rows again (the filter stays). A changed row that is left
// while changes are written at once (postAtOnce) passes the same checks as Save. Button states: New alone at
// rest; after New, Save and Cancel; a click into the grid enables all four.
//
// With postAtOnce a changed row is written as soon as it is left (another row, a new row, a
// filter change), as the lookup values are.
//
// New starts a row active where the table has ACTIVE. A value that a key of the table holds
// already is refused with a message naming it, nothing logged and the edit kept; a Delete
// first writes the edits of other rows, so such a refusal stops it too. The Delete question
// names the row (deleteQuestion), and the row just saved can be deleted at once.
#include "pages/record/RecordPageDecl.h"

#include <QWidget>

#include <functional>

class DataModule;
class Dataset;
class QBoxLayout;
class QPushButton;
class RecordGrid;

struct InPlaceGridDecl {
    QString dataset;    // "tblList"
    QString table;      // "LIST": a delete refused because the row is in use names its users
    QString grid;       // "DBGrid21"
    QList<GridColumn> columns;
    QStringList editable; // columns edited in place
    QString newButton;  // object names; the handlers are named "<button>Click"
    QString save;
    QString remove;
    QString cancel;
    bool postAtOnce = false;
    QString postProcedure; // name under which a failed write of a left row is logged
    // New also shows its failure as "<handler>: <message> (<class>)" under msg_1.
    bool newShowsError = false;
    DeleteQuestionDecl deleteQuestion; // how the Delete question names the row

};

class InPlaceGridEditor : public QWidget {
    Q_OBJECT
public:
    InPlaceGridEditor(DataModule& dataModule, InPlaceGridDecl decl, QWidget* parent = nullptr);

    Dataset& dataset() const;
    RecordGrid* grid() const { return m_grid; }
    QBoxLayout* buttonBar() const { return m_buttons; }
    QPushButton* button(const QString& objectName) const;

    // The values of a row that New appends.
    void setNewRow(std::function<void(Dataset& dataset, int row)> fill) { m_newRow = std::move(fill); }

    // Cancel's body without its guard.
    void cancel();

public slots:
    void newClick();
    void saveClick();
    void deleteClick();
    void cancelClick();
    void cellClick();

private:
    void setButtons(bool newOn, bool saveOn, bool deleteOn, bool cancelOn) const;
    void postLeftRow();
    // Writes the buffer in one transaction and remembers the data version. A value that a key
    // of the table holds already is told as a refusal (with focusRefused the refused cell
    // becomes the current one), the edit stays in the buffer and false is returned.
    bool writeBuffer(bool focusRefused);

    DataModule& m_dataModule;
    InPlaceGridDecl m_decl;
    RecordGrid* m_grid = nullptr;
    QBoxLayout* m_buttons = nullptr;
    std::function<void(Dataset&, int)> m_newRow;
    bool m_posting = false;
};
