/*
 * Keeps the chosen site that rows are filtered by, as its name and SITE ID. A CommitWatch on SITE
 * calls follow after commits, which takes up a renamed row or clears the choice when the row is
 * gone, inactive or nameless; changed is emitted only when the name moves.
 */
#include "data/SiteFilter.h"

#include "data/CommitWatch.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

SiteFilter::SiteFilter(DataModule& dataModule, QObject* parent) : QObject(parent), m_dataModule(dataModule)
{
    new CommitWatch(dataModule, {QStringLiteral("SITE")}, [this](const CommitNotice& notice) { follow(notice); },
                    this);
}

bool SiteFilter::accepts(const QString& site, const QVariant& value)
{
    // A row with no site (NULL or empty) passes every filter, and every row passes when no site is
    // chosen; condition states the same in SQL, its ? bound to the site's name.
    if (site.isEmpty() || value.isNull())
        return true;
    const QString text = value.toString();
    return text.isEmpty() || text == site;
}

std::function<bool(const QVariant&)> SiteFilter::test() const
{
    if (m_site.isEmpty())
        return nullptr;
    return [site = m_site](const QVariant& value) { return accepts(site, value); };
}

QString SiteFilter::condition(const QString& quotedColumn)
{
    return QStringLiteral("(%1 IS NULL OR %1 = '' OR %1 = ?)").arg(quotedColumn);
}

void SiteFilter::choose(const QString& name)
{
    qint64 id = 0;
    if (!name.isEmpty() && m_dataModule.isConnected())
        id = m_dataModule.connection()
                 .scalar(QStringLiteral("SELECT ID FROM SITE WHERE NAME = ?"), {name})
                 .toLongLong();
    set(name, id);
}

void SiteFilter::set(const QString& name, qint64 id)
{
    m_id = id;
    if (name == m_site)
        return;
    m_site = name;
    emit changed(m_site);
}

void SiteFilter::follow(const CommitNotice& notice)
{
    if (m_site.isEmpty() || m_id <= 0 || !m_dataModule.isConnected())
        return;
    const CommitNotice::Table* written = notice.table(QStringLiteral("SITE"));
    // A notice that lists written rows without the chosen ID leaves the choice alone; an empty row
    // list means any row may have changed.
    if (written && !written->rows.isEmpty() && !written->rows.contains(m_id))
        return;
    QSqlQuery q = m_dataModule.connection().query(QStringLiteral("SELECT NAME, ACTIVE FROM SITE WHERE ID = ?"),
                                                  {m_id});
    if (!q.next() || !StoredFormat::toBool(q.value(1)) || q.value(0).toString().isEmpty()) {
        set(QString(), 0);
        return;
    }
    set(q.value(0).toString(), m_id);
}
