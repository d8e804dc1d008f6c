#pragma once
// The grid model of the record pages: a DatasetModel that also paints rows (RowColouring:
// the page's colour for each row, the selected row always bold white on its own colour),
// shows the title images of TitleSort, shows Boolean columns as check boxes and dates in the
// configured format, and lets chosen columns be edited in place (the Variables page's grids).
#include "data/DatasetModel.h"
#include "pages/record/TitleSort.h"
#include "pages/record/values/ValueKind.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

class RecordGridModel : public DatasetModel {
    Q_OBJECT
public:
    explicit RecordGridModel(Dataset& dataset, QObject* parent = nullptr);

    // The brush of a row that is not selected ($BBGGRR, RowColouring::Default for none).
    using RowColour = std::function<quint32(int row)>;
    // Rows are painted by the colour function that `painter` gives; it reads what the colours
    // depend on (the settings among them) and is asked once per refresh: when the rows are
    // read or shown anew, and after repaintRows. An empty function paints no colours.
    void setRowPainter(std::function<RowColour()> painter);
    // The settings the rows are painted by changed: the colour function is asked for again and
    // every row painted anew.
    void repaintRows();
    // Columns (by name) edited in place: numbers are typed with the configured decimal
    // separator (a text that is no number is refused with its message), Booleans ticked, empty
    // texts stored as NULL.
    void setEditableColumns(const QStringList& columns);
    // A column whose stored words the cells show as `shown` gives them (ValueKind's ShownWord).
    void setShownWords(const QString& column, ShownWord shown);

    // Whether the current row is painted in the selected-row colours (on by default); grids
    // edited in place leave the selection to the view.
    void setMarkCurrentRow(bool on) { m_markCurrent = on; }

    TitleSort& titleSort() { return m_titleSort; }

    // A text shown in a cell instead of the row's value: what the user typed into the cell's
    // editor while it does not parse, so that the grid never shows another value than the
    // edit. Nothing takes it back; a row change or a new read drops every such text.
    void setShownText(int row, int column, const std::optional<QString>& text);
    void clearShownTexts();

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool isBooleanColumn(int column) const;
    bool isEditable(int column) const;

signals:
    // A cell was changed in place.
    void edited(int row, int column);

private:
    // What the cells of a column show, taken from its declared type once per read.
    struct ColumnLook {
        bool boolean = false;
        bool numeric = false;
        bool date = false;
        bool dateTime = false;
        int numberKind = 0; // NumberDisplay::Kind
    };
    void repaintRow(int row);
    const ColumnLook& look(int column) const;
    QVariant background(int row) const;

    std::function<RowColour()> m_painter;
    mutable std::optional<RowColour> m_rowColour; // made by m_painter; empty: ask it again
    // The colour of the row painted last: a row's cells are painted one after another.
    mutable int m_colouredRow = -1;
    mutable QDate m_colouredOn;
    mutable quint32 m_colour = 0;
    mutable std::vector<ColumnLook> m_looks; // by column; empty until first asked
    QSet<QString> m_editable; // upper-case column names
    QHash<QString, ShownWord> m_shownWords; // upper-case column name -> its words as shown
    TitleSort m_titleSort;
    QHash<QPair<int, int>, QString> m_shownTexts; // (row, column) -> typed text
    int m_paintedCurrent = -1;
    bool m_markCurrent = true;
};
