#include "app/WorkArea.h"

#include <QScrollArea>

namespace {

// The scroll area a page sits in. It brings into view the control that the keyboard moves the
// focus to, as any scroll area does, but stays where it is when the control that had the focus
// is disabled or hidden (a button that its own action switches off, Backup while the copy
// runs) and the focus passes on by itself: the page is not carried to wherever the next control
// sits.
class PageScroller : public QScrollArea {
public:
    bool focusNextPrevChild(bool next) override
    {
        // The window's focus control, also while a dialog has just closed and the window is not
        // yet active again.
        const QWidget* had = window()->focusWidget();
        if (had && (!had->isEnabled() || !had->isVisible()))
            return QWidget::focusNextPrevChild(next);
        return QScrollArea::focusNextPrevChild(next);
    }
};

} // namespace

WorkArea::WorkArea(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("workarea"));
}

void WorkArea::place(int index, QWidget* page)
{
    remove(index);
    auto* scroller = new PageScroller;
    scroller->setObjectName(page->objectName() + QStringLiteral("scroll"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(page);
    m_pages.insert(index, page);
    addWidget(scroller);
}

void WorkArea::remove(int index)
{
    QWidget* old = m_pages.take(index);
    if (!old)
        return;
    QWidget* oldHolder = holder(old);
    removeWidget(oldHolder);
    oldHolder->deleteLater();
}

void WorkArea::clearPages()
{
    const QList<QWidget*> pages = m_pages.values();
    m_pages.clear();
    for (QWidget* page : pages)
        delete holder(page);
}

void WorkArea::showPage(int index)
{
    if (QWidget* page = m_pages.value(index))
        setCurrentWidget(holder(page));
}

int WorkArea::currentPage() const
{
    const QWidget* current = currentWidget();
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        if (holder(it.value()) == current)
            return it.key();
    return -1;
}

QWidget* WorkArea::holder(QWidget* page) const
{
    QWidget* w = page;
    while (w && w->parentWidget() != this)
        w = w->parentWidget();
    return w ? w : page;
}
