#pragma once
// The master grid of a record page: shows the declared columns of a dataset in their order
// and with their titles, keeps its selection on the dataset's current row, sorts by a click on
// a column title (TitleSort), and reports the grid's row click (a mouse click on a row or a
// key press in the grid).
#include "pages/record/RecordGridModel.h"
#include "pages/record/RecordPageDecl.h"

#include <QHash>
#include <QTableView>

class Dataset;

class RecordGrid : public QTableView {
    Q_OBJECT
public:
    explicit RecordGrid(Dataset& dataset, QWidget* parent = nullptr);

    RecordGridModel* gridModel() const { return m_model; }
    Dataset& dataset() const;

    // The columns shown, in this order, with their catalogue titles; empty: every column.
    void setColumns(const QList<GridColumn>& columns);

    // A unit shown after a column's title ("Consumption (l/100km)"); empty: none.
    void setColumnUnit(const QString& column, const QString& unit);

    // A title click on a dataset column (what the header's click runs).
    void titleClick(int column);


signals:
    void rowClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyColumns();
    void showCurrentRow();
    void showTitle(const QString& column);
    // Fits the columns to their titles and values: always, or only when rows first arrive or
    // the columns changed. True when it fitted them.
    bool fitColumns(bool always);
    // Whenever rows are read again (after a save among others): a column grows where a value on
    // screen is wider than it; none shrinks, so what the user arranged does not jump.
    void widenToValues();
    // The columns first..last as wide as their titles and the values of the rows on screen (of
    // the first rows while the grid is not shown); with shrink a column may also narrow.
    void fitToRowsShown(int first, int last, bool shrink);
    bool hasStoredRow() const;

    RecordGridModel* m_model;
    QList<GridColumn> m_columns;
    QHash<QString, QString> m_titles; // upper-case column -> title in the language in force
    QHash<QString, QString> m_units;  // upper-case column -> unit
    int m_fittedColumns = -1;
    bool m_fittedWithRows = false;
    bool m_syncing = false;
    bool m_shown = false;
};
