#include "modules/vehicles/FleetPage.h"

#include "data/Config.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "pages/record/ModuleOpener.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FleetPage::FleetPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* home = captionedButton(this, QStringLiteral("btnHome46"), QStringLiteral("rec_main"));
    connect(home, &QPushButton::clicked, this, &FleetPage::btnHome46Click);
    top->addWidget(home);
    layout->addLayout(top);
    layout->addStretch(1);
}

bool FleetPage::prepare()
{
    if (Config::instance().read(ConfigKeys::FleetManagement))
        return true;
    Dialogs::instance().information(tr_("msg_31"), tr_("msg_247"));
    return false;
}

void FleetPage::btnHome46Click()
{
    guarded("btnHome46Click", [&] {
        if (ModuleOpener* opener = Session::instance().moduleOpener())
            opener->showMainPage();
    });
}
