#pragma once
// FlowRow: a row of controls that wraps onto further rows when the width given to it is less
// than the controls need side by side, so a tool bar with many tools never makes its page wider
// than the window. The controls keep their order; a control kept with the next one (a caption
// and its picker) wraps together with it. Its height follows its width.
//
//   auto* row = new FlowRow;
//   row->addWidget(button);
//   row->insertWidget(2, picker);
#include <QLayout>
#include <QList>

class FlowRow : public QLayout {
public:
    explicit FlowRow(QWidget* parent = nullptr);
    ~FlowRow() override;

    void addItem(QLayoutItem* item) override;
    // At `index` in the order (clamped to the end), like QBoxLayout::insertWidget; with
    // `keepWithNext` it never ends a row while the control after it starts the next.
    void insertWidget(int index, QWidget* widget, bool keepWithNext = false);
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // One row wide: the controls side by side.
    QSize sizeHint() const override;
    // As wide as the widest control.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the visible controls in `rect` (only measures when `place` is false); returns the
    // height used.
    int arrange(const QRect& rect, bool place) const;
    int gap(bool horizontal) const;
    QSize placedSize(const QLayoutItem* item, int width) const;

    QList<QLayoutItem*> m_items;
    QList<bool> m_keepWithNext; // beside m_items
};
