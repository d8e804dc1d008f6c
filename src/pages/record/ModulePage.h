#pragma once
// The steps of opening a module that belong to the page itself. A page registered with the main
// window may implement this next to being a QWidget; the page is built when its module first
// opens, and the opener calls these in this order each time:
// filterByVehicle (vehicle-bound modules only), readIfChangedElsewhere, rowClick, prepare, and
// then, for a module that starts a first record when empty, rowCount. The page's Main button
// (btnHome<N>) and New button are found by their object names.
#include <QString>

class ModulePage {
public:
    virtual ~ModulePage() = default;

    // Limits the page's rows to the vehicle (its IDNAME).
    virtual void filterByVehicle(const QString& vehicle) { (void)vehicle; }

    // Opening the page again: when what it shows was read before another connection (another
    // installation) wrote to the file, it is read again as the page's Refresh reads it, unless
    // the user has edits pending on the page. Nothing is read when the file did not change.
    virtual void readIfChangedElsewhere() {}

    // The master grid's row click, so that the buttons match the current row.
    virtual void rowClick() {}

    // The page's own opening steps and list loaders. Returning false refuses the opening; the
    // page has shown its message then.
    virtual bool prepare() { return true; }

    // Rows the page shows after filtering; -1 when the page has no master rows.
    virtual int rowCount() const { return -1; }
};
