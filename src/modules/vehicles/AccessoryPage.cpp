/*
 * Adds one accessory row for the page vehicle from two inputs that are not bound to the rows: the
 * accessory pick list and the note edit. The row is written through the record page's
 * outside-write path rather than through New and Save. The constructor wires the Add button to
 * that handler, and a row click only re-enables Cancel.
 */
#include "modules/vehicles/AccessoryPage.h"

#include "data/DataModule.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordChecks.h"
#include "shell/ErrorLog.h"

#include <QLineEdit>
#include <QPushButton>

AccessoryPage::AccessoryPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, VehicleSubPageDecls::accessory(), parent)
{
    connect(button(QStringLiteral("btnAddAccessory")), &QPushButton::clicked, this,
            &AccessoryPage::btnAddAccessoryClick);
}

PickCombo* AccessoryPage::accessoryList() const
{
    return qobject_cast<PickCombo*>(tool(QStringLiteral("dbaccessorylist")));
}

QLineEdit* AccessoryPage::accessoryNote() const
{
    return qobject_cast<QLineEdit*>(tool(QStringLiteral("dbaccessorynote")));
}

void AccessoryPage::btnAddAccessoryClick()
{
    guarded("btnAddAccessoryClick", [&] {
        // Both values are read before the closures are built. The closures capture them by
        // reference, so they must stay in scope inside this lambda until writeOutsideSave returns.
        const QString accessory = accessoryList()->value();
        const QString note = accessoryNote()->text();
        OutsideWrite add;
        add.button = QStringLiteral("btnAddAccessory");
        add.right = Rights::Operation::Create;
        // With no accessory chosen, collect returns false and nothing is written.
        add.collect = [&] { return !accessory.isEmpty(); };
        add.write = [&](Connection&) {
            Dataset& ds = dataset();
            const int row = ds.appendRow();
            ds.setValue(row, QStringLiteral("ACCESSORY"), accessory);
            // An empty note is stored as a null value, not as an empty string.
            ds.setValue(row, QStringLiteral("NOTE"), note.isEmpty() ? QVariant() : QVariant(note));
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

// The row index is not used: any row click enables Cancel.
void AccessoryPage::onRowClick(int row)
{
    (void)row;
    // Delete, Cancel and Refresh follow a stored row; the list is the vehicle page's.
    if (QPushButton* cancel = button(decl().buttons.cancel))
        cancel->setEnabled(true);
}
