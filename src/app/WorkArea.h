#pragma once
// The work area of the main window: one page on screen at a time, each page by its work-area
// index (NavigationTable) inside a scroll area of its own, so that a page taller or wider than
// the screen scrolls instead of making the window grow beyond it. The scroll area follows the
// focus the keyboard moves, not the focus a disabled or hidden control hands on.
#include <QHash>
#include <QStackedWidget>

class WorkArea : public QStackedWidget {
    Q_OBJECT
public:
    explicit WorkArea(QWidget* parent = nullptr);

    // Puts the page at its index; the work area owns it from now on. A page placed there
    // before goes.
    void place(int index, QWidget* page);
    // Removes the page at the index and deletes it (later, as it may be on the stack).
    void remove(int index);
    // Deletes every page now.
    void clearPages();

    void showPage(int index);
    // The index of the page on screen, -1 when none.
    int currentPage() const;

private:
    QWidget* holder(QWidget* page) const;

    QHash<int, QWidget*> m_pages;
};
