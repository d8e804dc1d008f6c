/*
 * Keeps the detail pages attached to a record page and skips any that are gone. It acts on those
 * whose owner dataset is this page's own dataset. Their OwnerDelete rule either refuses the
 * owner's delete while lines exist or removes the lines with it, and each of them is asked whether
 * the owner row may be left. Unsaved changes are guarded across the page and every attached page,
 * with the questions set by the page's UnsavedQuestion.
 */
#include "pages/record/LinePages.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/OwnedRows.h"
#include "pages/record/OwnerLink.h"
#include "pages/record/RecordPage.h"
#include "pages/record/UnsavedData.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QPushButton>

namespace {

// The lines of a detail page that belong to the owner row of this key.
OwnedRows::Condition linesOf(const RecordPageDecl& lines, const QString& key)
{
    // The lines are those whose owner column holds the key and that also match the detail's fixed
    // values.
    return OwnedRows::of(lines.owner.column, key, lines.fixedValues);
}

} // namespace

void LinePages::add(RecordPage* lines)
{
    m_pages.append(lines);
}

QList<RecordPage*> LinePages::pages() const
{
    QList<RecordPage*> pages;
    for (const auto& lines : m_pages)
        if (lines)
            pages << lines.data();
    return pages;
}

QList<RecordPage*> LinePages::ownedPages() const
{
    QList<RecordPage*> pages;
    for (const auto& lines : m_pages)
        if (lines && lines->decl().owner.dataset == m_page.decl().dataset)
            pages << lines.data();
    return pages;
}

QSet<QString> LinePages::ownedTables() const
{
    QSet<QString> tables;
    for (const RecordPage* lines : ownedPages())
        tables.insert(lines->decl().table.toUpper());
    return tables;
}

bool LinePages::refuseDelete(int row) const
{
    const Dataset& ds = m_page.dataset();
    for (const RecordPage* lines : ownedPages()) {
        const OwnerDelete& onDelete = lines->decl().owner.onDelete;
        if (onDelete.lines != OwnerDelete::Lines::Refuse)
            continue;
        // The key as originally read, so an unsaved edit of the key column still finds the stored
        // lines.
        const QString key = ds.originalValue(row, ds.column(lines->decl().owner.keyColumn)).toString();
        if (OwnedRows::exist(m_page.dataModule().connection(), lines->decl().table, linesOf(lines->decl(), key))) {
            Dialogs::instance().warning(tr_(onDelete.captionId), tr_(onDelete.textId));
            // The first refusing page with lines shows its warning and stops; later pages are not
            // checked.
            return true;
        }
    }
    return false;
}

void LinePages::removeLines(Connection& connection, int row) const
{
    const Dataset& ds = m_page.dataset();
    for (const RecordPage* lines : ownedPages()) {
        if (lines->decl().owner.onDelete.lines != OwnerDelete::Lines::Remove)
            continue;
        const QString key = ds.originalValue(row, ds.column(lines->decl().owner.keyColumn)).toString();
        // Runs on the connection the caller passes, not the data module's.
        OwnedRows::remove(connection, lines->decl().table, linesOf(lines->decl(), key));
    }
}

bool LinePages::leaveRefused() const
{
    Dataset::MoveRequest leave;
    // Every owned page sees the same request; a refusal by any one of them refuses the move.
    for (RecordPage* lines : ownedPages())
        lines->m_owner->ownerMoveRequested(leave);
    return leave.refused;
}

void LinePages::cancelAll() const
{
    for (RecordPage* lines : pages())
        lines->cancelRecord();
}

bool LinePages::unsavedDataGuard(bool saveButtons) const
{
    // With ConfirmNoSave off nothing is asked and leaving is allowed.
    if (!Config::instance().read(ConfigKeys::ConfirmNoSave))
        return true;
    // The page itself first, then every attached page.
    const QList<RecordPage*> pages = QList<RecordPage*>{&m_page} + this->pages();
    const auto saveEnabled = [](const RecordPage* page) {
        const QPushButton* save = page->button(page->decl().buttons.save);
        return save && save->isEnabled();
    };
    // Once: a single question for all pending pages. Yes cancels them all; No keeps them all and
    // refuses.
    if (m_page.decl().details.unsavedQuestion == UnsavedQuestion::Once) {
        QList<RecordPage*> pending;
        for (RecordPage* page : pages)
            if ((saveButtons && saveEnabled(page)) || page->dataset().hasChanges())
                pending << page;
        if (pending.isEmpty())
            return true;
        if (!UnsavedData::ask())
            return false;
        for (RecordPage* page : pending)
            page->cancelRecord();
        return true;
    }
    // Each in turn: a Yes cancels that page's changes, so it is not asked about again.
    const auto keep = [&](RecordPage* page) {
        // No keeps this page's changes and refuses at once.
        if (!UnsavedData::ask())
            return true;
        page->cancelRecord();
        return false;
    };
    // Pages with Save enabled are asked first. The second loop catches dataset changes on pages
    // whose Save was off, skipping pages already cancelled.
    if (saveButtons) {
        for (RecordPage* page : pages)
            if (saveEnabled(page) && keep(page))
                return false;
    }
    for (RecordPage* page : pages)
        if (page->dataset().hasChanges() && keep(page))
            return false;
    return true;
}
