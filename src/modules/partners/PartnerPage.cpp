/*
 * The Partner page is built as data. partnerDecl fills a RecordPageDecl with the tblPartner
 * dataset, grid columns, fields, tabs and handler names, and the constructor hands it to
 * RecordPage to build and run the page. Fields without onTab go on the first tab. The role checks
 * and the OTHERTYPE picker form one group. The extra costs form two groups on the third tab: first
 * all six amounts, then all six "%" flags, both in extraCosts order.
 */
#include "modules/partners/PartnerPage.h"

namespace {

// The values 0, 1, 2 follow the order of d.tabs below. onTab(Contact) and onTab(ExtraCosts) refer
// to the second and third tab through them.
enum Tab { Data, Contact, ExtraCosts };

// The extra costs in the order of the income's cost parts, each with its "%" flag.
struct ExtraCost {
    const char* column;
    const char* objectName;
    const char* captionId;
    const char* percent;
    const char* percentName;
};
// Each entry yields two fields that share captionId: a number field on column and a check on
// percent. Reordering the entries reorders both groups.
constexpr ExtraCost extraCosts[] = {
    {"PARTCOST", "dbcontactpartcost", "cost_part", "PERCENT1", "dbcontactpercent1"},
    {"MATERIALCOST", "dbcontactmaterialcost", "cost_material", "PERCENT2", "dbcontactpercent2"},
    {"LABORCOST", "dbcontactlaborcost", "cost_labor", "PERCENT3", "dbcontactpercent3"},
    {"OTHERCOST", "dbcontactothercost", "cost_other", "PERCENT4", "dbcontactpercent4"},
    {"DISCOUNTCOST", "dbcontactdiscountcost", "cost_discount", "PERCENT5", "dbcontactpercent5"},
    {"FREIGHTCOST", "dbcontactfreightcost", "cost_freight", "PERCENT6", "dbcontactpercent6"},
};

RecordPageDecl partnerDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPartner");
    d.table = QStringLiteral("PARTNER");
    d.buttons = ButtonNames::standard(QStringLiteral("Contact"), 16, 12, 11);
    d.grid = QStringLiteral("DBGrid19");
    d.gridColumns = {{"CODE", "title_19_1"},      {"COMPANY", "title_19_2"}, {"NAME", "title_19_3"},
                     {"CONTACT", "title_19_4"},   {"OTHERTYPE", "title_19_5"}, {"SITE", "title_19_6"},
                     {"ACTIVE", "title_19_7"}};
    d.fields = {
        Field::text("NAME", "dbcontactname", "prt_name"),
        Field::text("COMPANY", "dbcontactcompany", "prt_company"),
        Field::text("CODE", "dbcontactcode", "prt_code"),
        Field::check("ACTIVE", "dbcontactother1", "prt_active"),
        Field::role("SITE", "dbcontactsite", "prt_site", RoleSource::sites()),
        Field::text("TAXID", "dbcontacttaxid", "prt_taxid"),
        Field::text("OVERALLPO", "dbcontactpo", "prt_overallpo"),
        Field::number("LABORRATE", "dbcontactlaborrate", "prt_laborrate"),
        Field::memo("NOTE", "dbcontactnote", "prt_note").withHeight(80),
    };
    // Each FieldDecl is copied so inGroup can be applied before it is appended after the data
    // fields.
    for (FieldDecl role : {
             Field::check("GARAGE", "dbcontactgarage", "prt_garage"),
             Field::check("DEALER", "dbcontactretailer", "prt_dealer"),
             Field::check("CUSTOMER", "dbcontactcustomer", "prt_customer"),
             Field::check("PETROLSTATION", "dbcontactpetrolstation", "prt_petrolstation"),
             Field::check("MANUFACTURER", "dbcontactmanufacturer", "prt_manufacturer"),
             Field::check("TRIP", "dbcontactpetrolstation1", "prt_trip"),
             Field::check("OTHER", "dbcontactother", "prt_other"),
             Field::pick("OTHERTYPE", "dbcontactothertype", "prt_othertype", 10).withAdd("btnadd21"),
             Field::check("OWNLOCATION", "dbcontactownlocation", "prt_ownlocation"),
         })
        d.fields.append(role.inGroup(QStringLiteral("prt_grp_roles")));
    d.fields += {
        Field::text("PHONE", "dbcontactphone", "prt_phone").onTab(Contact),
        Field::text("MOBILE", "dbcontactmobile", "prt_mobile").onTab(Contact),
        Field::text("EMAIL", "dbcontactemail", "prt_email").onTab(Contact),
        Field::text("COUNTRY", "dbcontactcountry", "prt_country").onTab(Contact),
        Field::text("CITY", "dbcontactcity", "prt_city").onTab(Contact),
        Field::text("STATE", "dbcontactstate", "prt_state").onTab(Contact),
        Field::text("POSTALCODE", "dbcontactpostalcode", "prt_postalcode").onTab(Contact),
        Field::text("ADDRESS", "dbcontactaddress", "prt_address").onTab(Contact),
        Field::text("CONTACT", "dbcontact", "prt_contact").onTab(Contact),
        Field::text("WEBSITE", "dbcontactwebsite", "prt_website").onTab(Contact),
    };
    // Two separate loops, so all amounts precede all "%" flags rather than interleaving per cost.
    for (const ExtraCost& cost : extraCosts)
        d.fields.append(Field::number(QLatin1String(cost.column), QLatin1String(cost.objectName),
                                      QLatin1String(cost.captionId))
                            .onTab(ExtraCosts)
                            .inGroup(QStringLiteral("prt_grp_extracosts")));
    for (const ExtraCost& cost : extraCosts)
        d.fields.append(Field::check(QLatin1String(cost.percent), QLatin1String(cost.percentName),
                                     QLatin1String(cost.captionId))
                            .onTab(ExtraCosts)
                            .inGroup(QStringLiteral("prt_grp_percent")));
    // NAME is the only required column.
    d.required = {"NAME"};
    d.radios = FilterRadios::activeInactive(7);
    d.siteColumn = QStringLiteral("SITE");
    d.listLoader = QStringLiteral("LoadContactLists");
    d.changeHandler = QStringLiteral("dbcontactnameChange");
    d.pageControl = QStringLiteral("pgpartner");
    // These caption ids must stay in Tab order.
    d.tabs = {QStringLiteral("prt_tab_data"), QStringLiteral("prt_tab_contact"), QStringLiteral("prt_tab_extracosts")};
    return d;
}

} // namespace

// A fresh declaration is built for each page constructed.
PartnerPage::PartnerPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, partnerDecl(), parent) {}
