/*
 * Wires a record page's grid to its row colours and computes each row's colour. At each refresh,
 * the row painter set by paint reads ColouredGrid and the page's paint settings under the grid's
 * PrepareCanvas guard, then returns a per-row function that asks the page's rowColour. colour
 * builds RowFacts from the columns that RowColoursDecl names, with m_settings from readSettings
 * and the odometer base from readBase, and hands them to RowColouring::colour.
 */
#include "pages/record/RowColours.h"

#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "data/StoredFormat.h"
#include "pages/record/DueRule.h"
#include "pages/record/OwnerLink.h"
#include "pages/record/RecordGridModel.h"
#include "pages/record/RecordPage.h"
#include "pages/record/RowColouring.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"

RowColours::RowColours(RecordPage& page) : m_page(page)
{
    // Settings are read at construction so that colour has them before any refresh.
    readSettings();
}

void RowColours::paint(RecordGridModel& model)
{
    model.setRowPainter([this]() -> RecordGridModel::RowColour {
        // The same guard wraps both the refresh-time reads and each row's lookup.
        const QByteArray guard = m_page.procedure(m_page.decl().grid, "PrepareCanvas");
        bool coloured = false;
        guarded(guard, [&] {
            coloured = Config::instance().read(ConfigKeys::ColouredGrid);
            if (coloured)
                m_page.readPaintSettings();
        });
        if (!coloured)
            return {};
        return [this, guard](int row) {
            // colour starts as Default, and that is what is returned unless the lookup assigns it.
            quint32 colour = RowColouring::Default;
            guarded(guard, [&] { colour = m_page.rowColour(row); });
            return colour;
        };
    });
    // A change to either reminder default, or to ColouredGrid, repaints the rows, with the page as
    // the context of the notice.
    for (const IntKey key : {ConfigKeys::DefaultReminderDay, ConfigKeys::DefaultReminderOdometer})
        ConfigNotice::follow(key, &m_page, [this] { m_page.repaintRows(); });
    ConfigNotice::follow(ConfigKeys::ColouredGrid, &m_page, [this] { m_page.repaintRows(); });
}

void RowColours::readSettings()
{
    const Config& config = Config::instance();
    // reminderDays and reminderOdometer, in that order, come from DefaultReminderDay and
    // DefaultReminderOdometer.
    m_settings = {config.read(ConfigKeys::DefaultReminderDay), config.read(ConfigKeys::DefaultReminderOdometer)};
}

void RowColours::readBase()
{
    // Reset first, so a page with no due odometer keeps no base left over from an earlier read.
    m_base.reset();
    const RowColoursDecl& decl = m_page.decl().colours;
    if (!decl.dueOdometer.isEmpty())
        m_base = m_page.m_owner->dueOdometerBase(decl.odometerBase);
}

quint32 RowColours::colour(int row) const
{
    const RowColoursDecl& decl = m_page.decl().colours;
    const Dataset& ds = m_page.dataset();
    const bool reminderPalette = decl.palette == RowColouring::Palette::Reminder;
    // A reminder-palette page that declares none of the three columns leaves every row at Default.
    if (reminderPalette && decl.state.isEmpty() && decl.dueDate.isEmpty() && decl.dueOdometer.isEmpty())
        return RowColouring::Default;
    RowColouring::RowFacts facts;
    if (!decl.state.isEmpty()) {
        const bool flag = StoredFormat::toBool(ds.value(row, decl.state));
        const bool closedColumn = decl.state.compare(QLatin1String("CLOSED"), Qt::CaseInsensitive) == 0;
        // A state column named CLOSED, in any letter case, means closed when its flag is set; any
        // other state column means inactive when its flag is not set.
        facts.inactiveOrClosed = closedColumn ? flag : !flag;
    }
    if (!decl.dueDate.isEmpty()) {
        const QString text = ds.value(row, decl.dueDate).toString();
        // An empty due date leaves dueDate unset; an unparsable one counts as NotNear only in the
        // common palette, where it turns the row OK.
        if (!text.isEmpty()) {
            const auto due = StoredFormat::parseDate(text);
            if (due)
                facts.dueDate = DueRule::byDate(*due, Clock::today(), m_settings.reminderDays);
            else if (!reminderPalette)
                facts.dueDate = DueRule::Due::NotNear;
        }
    }
    if (!decl.dueOdometer.isEmpty()) {
        const QVariant due = ds.value(row, decl.dueOdometer);
        // The reminder palette takes the odometer step only when the base odometer is known.
        if (!due.isNull() && !due.toString().isEmpty() && (m_base || !reminderPalette))
            facts.dueOdometer = m_base ? DueRule::byOdometer(due.toDouble(), *m_base,
                                                             m_settings.reminderOdometer)
                                       : DueRule::Due::NotNear;
    }
    return RowColouring::colour(facts, decl.palette);
}
