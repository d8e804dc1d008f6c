#include "pages/record/RowFilter.h"

#include "data/DataModule.h"
#include "data/SiteFilter.h"
#include "data/StoredFormat.h"
#include "pages/record/RecordForm.h"
#include "pages/record/RecordPage.h"
#include "shell/ErrorLog.h"

#include <QRadioButton>

RowFilter::RowFilter(RecordPage& page) : QObject(&page), m_page(page) {}

void RowFilter::start()
{
    SiteFilter& sites = m_page.dataModule().siteFilter();
    connect(&sites, &SiteFilter::changed, this, [this] { guarded("dbsiteslistSelect", [&] { followSite(); }); });
    if (sites.isChosen())
        followSite();
}

void RowFilter::followSite()
{
    const SiteFilter& sites = m_page.dataModule().siteFilter();
    const auto test = sites.test();
    const QString site = QStringLiteral("SITE");
    setListScope(QStringLiteral("PEOPLE"), site, test, false);
    setListScope(QStringLiteral("PARTNER"), site, test, false);
    setListScope(QStringLiteral("VEHICLE"), site, test, true);
    const QString column = m_page.decl().siteColumn;
    if (column.isEmpty())
        return;
    Dataset::Filter filter;
    if (test)
        filter = [test, column](const Dataset::RowView& row) { return test(row.value(column)); };
    setScope(std::move(filter), true);
}

void RowFilter::apply() const
{
    // The vehicle's or owner's rows are all that is read (OwnerLink::bindRows); the radios, the
    // page's own term and the scope narrow them here.
    const RecordForm& form = *m_page.m_form;
    const QString stateColumn = m_page.decl().radios.column;
    // active<N> lists the rows whose flag is set ("Active", or "Closed" on a page with CLOSED),
    // inactive<N> the others ("Inactive", "Open"); an empty flag counts as false.
    int state = 0; // 0 all, 1 flag set, 2 flag not set
    const QRadioButton* active = form.activeRadio();
    const QRadioButton* inactive = form.inactiveRadio();
    if (active && active->isChecked())
        state = 1;
    else if (inactive && inactive->isChecked())
        state = 2;
    const Dataset::Filter scope = m_scope;
    const Dataset::Filter extra = m_extra;
    if (state == 0 && !scope && !extra) {
        m_page.dataset().clearFilter();
        return;
    }
    m_page.dataset().setFilter([=](const Dataset::RowView& row) {
        if (extra && !extra(row))
            return false;
        if (state != 0 && StoredFormat::toBool(row.value(stateColumn)) != (state == 1))
            return false;
        return !scope || scope(row);
    });
}

void RowFilter::setScope(Dataset::Filter filter, bool siteMessage)
{
    m_scope = std::move(filter);
    m_siteMessage = siteMessage;
    apply();
}

void RowFilter::setExtra(Dataset::Filter filter)
{
    m_extra = std::move(filter);
    apply();
}

void RowFilter::setListScope(const QString& table, const QString& column, std::function<bool(const QVariant&)> accept,
                             bool optIn)
{
    if (accept)
        m_listScopes.insert(table.toUpper(), {column, std::move(accept), optIn});
    else
        m_listScopes.remove(table.toUpper());
}
