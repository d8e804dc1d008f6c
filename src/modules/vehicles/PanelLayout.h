#pragma once
// Rearranges the edit panels that RecordPage builds (one form of label and editor rows per
// detail tab) into the layout of a page with many fields: consecutive rows gathered into
// titled group boxes laid out side by side, a button put beside an editor, a row hidden, and
// tabs moved into an inner tab control of another tab.
#include <QList>
#include <QString>

class QTabWidget;
class QWidget;

class PanelLayout {
public:
    struct Group {
        QString captionId; // catalogue id of the group box title; empty: no box
        int rows = 0;      // how many of the panel's rows, in order, the group takes
    };

    // Takes the rows of the panel's form in order into the groups and lays the groups out in
    // `columns` columns, each group below the others of the column that has the fewest rows so
    // far. Rows left over go into a last untitled form.
    static void groupRows(QWidget* panel, const QList<Group>& groups, int columns);

    // Puts `extra` right of the editor in its form row (the "E" beside a cost).
    static void addBeside(QWidget* editor, QWidget* extra);

    // Hides the editor's form row, label included.
    static void hideRow(QWidget* editor);

    // Moves the tabs at `indexes` of `outer` into a new tab control at the bottom of the panel
    // `host`, with their captions; returns the new control.
    static QTabWidget* moveTabs(QTabWidget* outer, const QList<int>& indexes, const QStringList& captionIds,
                                QWidget* host, const QString& objectName);
};
