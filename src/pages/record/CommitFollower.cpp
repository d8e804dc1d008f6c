#include "pages/record/CommitFollower.h"

#include "data/CommitNotice.h"
#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "pages/record/LinePages.h"
#include "pages/record/OwnerLink.h"
#include "pages/record/RecordPage.h"
#include "shell/ErrorLog.h"

CommitFollower::CommitFollower(RecordPage& page) : QObject(&page), m_page(page) {}

void CommitFollower::watch()
{
    const RecordPageDecl& decl = m_page.decl();
    QSet<QString> tables = m_page.m_lines->ownedTables();
    tables.insert(decl.table.toUpper());
    if (decl.owner.vehicleBound())
        tables.insert(QStringLiteral("VEHICLE"));
    delete m_watch;
    m_watch = nullptr;
    if (!tables.isEmpty())
        m_watch = new CommitWatch(m_page.dataModule(), tables, [this](const CommitNotice& notice) { follow(notice); },
                                  this);
}

void CommitFollower::follow(const CommitNotice& notice)
{
    const RecordPageDecl& decl = m_page.decl();
    const QString& vehicle = m_page.m_owner->vehicle();
    // The rows of a renamed vehicle carry its new name (the cascade): the page shows them under
    // it. A page with unsaved rows keeps them as they are.
    if (decl.owner.vehicleBound()) {
        const QString renamed = notice.renamed().value(vehicle);
        if (!renamed.isEmpty()) {
            guarded((decl.dataset + QStringLiteral("Filter")).toLatin1().constData(), [&] {
                if (!m_page.dataset().hasChanges() && !m_page.m_newInProgress)
                    m_page.filterByVehicle(renamed);
            });
            return;
        }
    }
    const QString table = decl.table.toUpper();
    if (const CommitNotice::Table* written = notice.table(table)) {
        // Rows of other vehicles, rows the page neither holds nor would read, and the page's
        // own write (read already) cost nothing.
        if (decl.owner.vehicleBound() && !notice.touches({table}, vehicle))
            return;
        guarded((decl.dataset + QStringLiteral("AfterCommit")).toLatin1().constData(), [&] {
            const Dataset& ds = m_page.dataset();
            if (ds.isOpen() && !m_page.hasUnsavedEdits() && !ds.isCurrent() && ds.mayHold(written->rows))
                reread(true);
        });
        return;
    }
    if (notice.wroteAny(m_page.m_lines->ownedTables()))
        guarded((decl.dataset + QStringLiteral("AfterLines")).toLatin1().constData(), [&] { reread(false); });
}

void CommitFollower::reread(bool extras)
{
    Dataset& ds = m_page.dataset();
    // An edit under way keeps its rows; the next Cancel or Save reads them.
    if (!ds.isOpen() || m_page.hasUnsavedEdits())
        return;
    ds.refresh();
    // As after a Refresh: the page's own figures (a list's sum) follow the rows read.
    if (extras)
        m_page.pageExtras();
    m_page.afterChange();
}
