#pragma once
// The Fleet page: an empty page with a Main button, opened only while FleetManagement is on
// (otherwise the opening says "Fleet management function is disabled!").
//
// The main window registers it as the page of the module "fleet":
//   window.registerPage(QStringLiteral("fleet"), [] { return std::make_unique<FleetPage>(); });
#include "pages/record/ToolPage.h"

class FleetPage : public ToolPage {
    Q_OBJECT
public:
    explicit FleetPage(QWidget* parent = nullptr);

    // ModulePage: refused while FleetManagement is off.
    bool prepare() override;
};
