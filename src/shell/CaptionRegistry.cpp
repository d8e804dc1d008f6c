/*
 * Keeps one process-wide list of caption entries, each pairing a guarded owner, a catalogue id and
 * a setter. add sets the text at once and stores the entry; addProperty and addHeader wrap add
 * with setters that check their own guard before touching the object. applyAll and size first
 * prune the entries whose owner has been destroyed.
 */
#include "shell/CaptionRegistry.h"

#include "strings/Catalogue.h"

#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

CaptionRegistry& CaptionRegistry::instance()
{
    // A function-local static, made on first use and shared by every caller.
    static CaptionRegistry registry;
    return registry;
}

void CaptionRegistry::add(QObject* owner, const QString& id, std::function<void(const QString&)> setter)
{
    // A null owner or an empty setter is ignored, and nothing is set.
    if (!owner || !setter)
        return;
    prune();
    setter(Catalogue::text(id));
    m_entries.push_back({owner, id, std::move(setter)});
}

void CaptionRegistry::addProperty(QObject* object, const char* property, const QString& id)
{
    const QByteArray name(property);
    QPointer<QObject> guard(object);
    add(object, id, [guard, name](const QString& text) {
        if (guard)
            guard->setProperty(name.constData(), text);
    });
}

void CaptionRegistry::addHeader(QTableWidget* table, int column, const QString& id)
{
    QPointer<QTableWidget> guard(table);
    add(table, id, [guard, column](const QString& text) {
        if (!guard)
            return;
        if (QTableWidgetItem* item = guard->horizontalHeaderItem(column))
            item->setText(text);
        else
            guard->setHorizontalHeaderItem(column, new QTableWidgetItem(text)); // the table owns it
    });
}

void CaptionRegistry::applyAll()
{
    prune();
    // A setter may register further captions; walk by index over the entries present now.
    const std::size_t count = m_entries.size();
    // Bounded by both the starting count and the current size, so captions that a setter registers
    // during the walk are not visited in this pass.
    for (std::size_t i = 0; i < count && i < m_entries.size(); ++i) {
        if (!m_entries[i].owner)
            continue;
        // The setter is copied because a setter that registers a caption may grow the vector,
        // which would leave a reference into it dangling.
        const auto setter = m_entries[i].setter;
        setter(Catalogue::text(m_entries[i].id));
    }
}

int CaptionRegistry::size()
{
    prune();
    return int(m_entries.size());
}

void CaptionRegistry::prune()
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.owner; }),
                    m_entries.end());
}

void ApplyCaptions()
{
    CaptionRegistry::instance().applyAll();
}

QPushButton* captionedButton(QWidget* parent, const QString& objectName, const QString& captionId)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    CaptionRegistry::instance().addProperty(button, "text", captionId);
    return button;
}
