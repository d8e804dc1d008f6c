#pragma once
// The master grid of a record page: shows the declared columns of a dataset in their order
// and with their titles, keeps its selection on the dataset's current row, sorts by a click on
// a column title (TitleSort), and reports the grid's row click (a mouse click on a row or a
// key press in the grid).
#include "pages/record/RecordGridModel.h"
#include "pages/record/RecordPageDecl.h"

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

    // A title click on a dataset column (what the header's click runs).
    void titleClick(int column);

signals:
    void rowClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyColumns();
    void showCurrentRow();

    RecordGridModel* m_model;
    QList<GridColumn> m_columns;
    bool m_syncing = false;
};
