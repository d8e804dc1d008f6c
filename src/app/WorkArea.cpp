#include "app/WorkArea.h"

#include <QScrollArea>

WorkArea::WorkArea(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("workarea"));
}

void WorkArea::place(int index, QWidget* page)
{
    remove(index);
    auto* scroller = new QScrollArea;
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
