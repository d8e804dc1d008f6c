/*
 * Declares the Sites record page over the SITE table: its grid columns, a name field, a type
 * picker with its own add button, an active flag and a note. NAME is required and ACTIVE drives
 * the row colours. The constructor hands the declaration to RecordPage and adds nothing.
 */
#include "modules/sites/SitePage.h"

namespace {

RecordPageDecl siteDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblSite");
    d.table = QStringLiteral("SITE");
    d.buttons = ButtonNames::standard(QStringLiteral("Site"), 40, 24, 0);
    d.grid = QStringLiteral("DBGrid54");
    d.gridColumns = {{"ID", "title_54_1"}, {"NAME", "title_54_2"}, {"TYPE", "title_54_3"}, {"ACTIVE", "title_54_4"}};
    d.fields = {
        Field::text("NAME", "dbsitename", "site_name"),
        Field::pick("TYPE", "dbsitetype", "site_type", 39).withAdd(QStringLiteral("btnadd46")),
        Field::check("ACTIVE", "dbsiteactive", "site_active"),
        Field::memo("NOTE", "dbsitenote", "site_note").withHeight(80),
    };
    d.required = {"NAME"};
    d.colours.state = QStringLiteral("ACTIVE");
    d.listLoader = QStringLiteral("LoadSiteLists");
    d.changeHandler = QStringLiteral("dbsitenameChange");
    return d;
}

} // namespace

SitePage::SitePage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, siteDecl(), parent) {}
