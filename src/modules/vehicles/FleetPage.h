#pragma once
// The Fleet page: an empty page with a Main button, opened only while FleetManagement is on
// (otherwise the opening says "Fleet management function is disabled!").
//
// The page of the module "fleet", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

class FleetPage : public ToolPage {
    Q_OBJECT
public:
    explicit FleetPage(QWidget* parent = nullptr);

    // ModulePage: refused while FleetManagement is off.
    bool prepare() override;
};
