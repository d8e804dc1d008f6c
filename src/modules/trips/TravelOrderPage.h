#pragma once
// The Travel Order page: the travel orders of the Main page's current vehicle (TRAVELORDER
// through tblTravelOrder): who drives from where to where, the distance and odometers, the
// consumption for settlement and four kinds of cost with their total. Print fills the form of
// "travelorder.lrf" with the selected order and the company details, and shows its preview.
//
// The page of the module "travelorder", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

#include <QList>
#include <QString>
#include <utility>

class TravelOrderPage : public RecordPage {
    Q_OBJECT
public:
    explicit TravelOrderPage(DataModule& dataModule, QWidget* parent = nullptr);

    // The company details of the form's head.
    struct Company {
        QString name;
        QString address;
        QString taxId;
    };
    // The form's texts for a travel order: each object's name and its text (numbers as plain
    // number text, the date in the program's date format).
    static QList<std::pair<QString, QString>> printTexts(const RowValues& row, const Company& company);
    // The objects whose texts are cleared before the form is filled, in this order.
    static QStringList clearedObjects();

public slots:
    void btncalctravelordercostClick();
    void btncalctravelordercost1Click();
};
