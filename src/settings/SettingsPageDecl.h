#pragma once
// What the Settings page declares: its tabs, each holding one framed group, the tools and
// labels in those groups, and the preferences each group's form shows (configuration
// fields, each written the moment its control changes). The page (SettingsPage) builds its
// forms from these lists and adds its own actions.
#include "pages/record/ConfigFieldDecl.h"
#include "pages/record/ToolPage.h"

#include <QList>
#include <QString>

namespace SettingsPageDecl {

// The groups of the page, one on each tab.
inline const QString Company = QStringLiteral("set_grp_company");
inline const QString Application = QStringLiteral("set_grp_application");
inline const QString Appearance = QStringLiteral("set_grp_appearance");
inline const QString Database = QStringLiteral("set_grp_database");
inline const QString Variables = QStringLiteral("set_grp_variables");
inline const QString Numbering = QStringLiteral("set_grp_numbering");
inline const QString Special = QStringLiteral("set_grp_special");
inline const QString OdometerAccuracy = QStringLiteral("set_grp_odometer");
inline const QString Reliability = QStringLiteral("set_grp_reliability");
inline const QString Email = QStringLiteral("set_grp_email");
inline const QString Modules = QStringLiteral("set_grp_modules");

// The company's preferences sit on tabs of their own inside the Company group.
struct CompanyTab {
    QString objectName;
    QString captionId;
    QList<ConfigFieldDecl> fields;
};

ToolPageDecl page();

QList<CompanyTab> companyTabs();
QList<ConfigFieldDecl> applicationFields();
QList<ConfigFieldDecl> appearanceFields();
QList<ConfigFieldDecl> databaseFields();
QList<ConfigFieldDecl> variablesFields();
QList<ConfigFieldDecl> numberingFields();
QList<ConfigFieldDecl> reliabilityFields();
QList<ConfigFieldDecl> emailFields();
// One check box per module that can be switched off, cbModule1 to cbModule23.
QList<ConfigFieldDecl> moduleFields();

} // namespace SettingsPageDecl
