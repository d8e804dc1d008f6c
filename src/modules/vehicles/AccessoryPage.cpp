#include "modules/vehicles/AccessoryPage.h"

#include "data/DataModule.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "pages/record/ListAddButton.h"
#include "pages/record/ListLoader.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordChecks.h"
#include "shell/CaptionRegistry.h"
#include "shell/ErrorLog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int AccessoryList = 25;

} // namespace

AccessoryPage::AccessoryPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, VehicleSubPageDecls::accessory(), parent)
{
    auto* listRow = new QWidget(this);
    auto* h = new QHBoxLayout(listRow);
    h->setContentsMargins(0, 0, 0, 0);
    m_list = new PickCombo(listRow);
    m_list->setObjectName(QStringLiteral("dbaccessorylist"));
    h->addWidget(m_list, 1);
    auto* plus = new QPushButton(QStringLiteral("+"), listRow);
    plus->setObjectName(QStringLiteral("btnadd27"));
    plus->setFixedWidth(plus->sizeHint().height());
    connect(plus, &QPushButton::clicked, this, [this] {
        guarded("btnadd27Click", [&] {
            ListAddButton::addLookupValue(this->dataModule(), AccessoryList, [this] { loadLists(); },
                                          [this](const QString& value) { m_list->setValue(value); });
        });
    });
    h->addWidget(plus);
    addPanelRow(0, QStringLiteral("lbl_accessory_1"), listRow);

    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("dbaccessorynote"));
    addPanelRow(0, QStringLiteral("lbl_accessory_2"), m_note);

    auto* add = captionedButton(this, QStringLiteral("btnAddAccessory"), QStringLiteral("accessory_add"));
    connect(add, &QPushButton::clicked, this, &AccessoryPage::btnAddAccessoryClick);
    addPanelRow(0, QString(), add);
}

void AccessoryPage::loadLists()
{
    RecordPage::loadLists();
    ListLoader(dataModule().connection()).fill({{m_list, AccessoryList, std::nullopt}});
}

void AccessoryPage::btnAddAccessoryClick()
{
    guarded("btnAddAccessoryClick", [&] {
        const QString accessory = m_list->value();
        OutsideWrite add;
        add.button = QStringLiteral("btnAddAccessory");
        add.right = Rights::Operation::Create;
        add.collect = [&] { return !accessory.isEmpty(); };
        add.write = [&](Connection&) {
            Dataset& ds = dataset();
            const int row = ds.appendRow();
            ds.setValue(row, QStringLiteral("ACCESSORY"), accessory);
            ds.setValue(row, QStringLiteral("NOTE"), m_note->text().isEmpty() ? QVariant() : QVariant(m_note->text()));
            ds.setValue(row, QStringLiteral("ACTIVE"), 1);
        };
        // "Add" stands for the tab's Save too: both rights count.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        add.right = Rights::Operation::Save;
        // The inputs keep their texts, so that a similar accessory is quick to add.
        if (writeOutsideSave(add))
            setButtonsAtRest();
    });
}

void AccessoryPage::onRowClick(int row)
{
    (void)row;
    // Delete, Cancel and Refresh follow a stored row; the list is the vehicle page's.
    if (QPushButton* cancel = button(decl().buttons.cancel))
        cancel->setEnabled(true);
}
