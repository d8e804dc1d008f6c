#pragma once
// The "Settings" tab of the Main page's summaries: the boxes that choose what the cost total
// contains, each kept in the configuration key of its name; some boxes uncheck or disable
// others.
class ConfigForm;
class QWidget;

namespace MainCostBoxes {

// The tab's form. The boxes that a checked box disables start disabled; afterwards the
// couplings follow each change of their box's key for as long as the form lives.
ConfigForm* build(QWidget* parent);

} // namespace MainCostBoxes
