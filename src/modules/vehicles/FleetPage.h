#pragma once
// The Fleet page: an empty page with a Main button, opened only while FleetManagement is on
// (otherwise the opening says "Fleet management function is disabled!").
//
// The main window registers it as the page of the module "fleet":
//   window.registerPage(QStringLiteral("fleet"), new FleetPage);
#include "pages/record/ModulePage.h"

#include <QWidget>

class FleetPage : public QWidget, public ModulePage {
    Q_OBJECT
public:
    explicit FleetPage(QWidget* parent = nullptr);

    // ModulePage: refused while FleetManagement is off.
    bool prepare() override;

public slots:
    // Main: back to the Main page without any question.
    void btnHome46Click();
};
