#include "modules/vehicles/VehiclePage.h"

#include "data/AppError.h"
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "data/export/SpreadsheetExporter.h"
#include "modules/vehicles/VehicleRowColour.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "pages/record/CurrencyConverter.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The tabs of `vehiclepage` as declared; the last three move into the Technical Data tab.
enum Tab { Picture, General, Technical, Purchase, Unit, Leasing, Owners, Registration, Inspection, Tires };

const QString Name = QStringLiteral("IDNAME");
const QString PictureColumn = QStringLiteral("PICTURE");
const QString ConsumptionColumn = QStringLiteral("CONSUMPTION");
constexpr int ConsumptionMethods = 5;

// Editors are named "dbvehicle" and captioned "vfld_" after their column, unless given.
using MakeField = FieldDecl (*)(const QString& column, const QString& objectName, const QString& captionId);
FieldDecl named(MakeField make, const char* column, Tab tab)
{
    const QString lower = QString::fromLatin1(column).toLower();
    return make(QLatin1String(column), QStringLiteral("dbvehicle") + lower, QStringLiteral("vfld_") + lower).onTab(tab);
}
FieldDecl text(const char* column, Tab tab)
{
    return named(Field::text, column, tab);
}
FieldDecl number(const char* column, Tab tab)
{
    return named(Field::number, column, tab);
}
FieldDecl date(const char* column, Tab tab)
{
    return named(Field::date, column, tab);
}
FieldDecl memo(const char* column, Tab tab)
{
    return named(Field::memo, column, tab);
}
FieldDecl pick(const char* column, const char* objectName, int list, const char* addButton, Tab tab)
{
    return Field::pick(QLatin1String(column), QLatin1String(objectName),
                       QStringLiteral("vfld_") + QString::fromLatin1(column).toLower(), list)
        .withAdd(QLatin1String(addButton))
        .onTab(tab);
}
// Fields that sit together in one framed box of their tab.
QList<FieldDecl> group(const char* captionId, QList<FieldDecl> fields)
{
    for (FieldDecl& f : fields)
        f.inGroup(QLatin1String(captionId));
    return fields;
}

RecordPageDecl vehicleDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblVehicle");
    d.table = QStringLiteral("VEHICLE");
    d.buttons = ButtonNames::standard(QStringLiteral("Vehicle"), 1, 22, 0);
    d.grid = QStringLiteral("DBGrid3");
    d.gridColumns = {{"ID", "title_3_1"},    {"PLATE", "title_3_2"}, {"IDNAME", "title_3_3"}, {"YEAR", "title_3_4"},
                     {"MAKER", "title_3_5"}, {"MODEL", "title_3_6"}, {"ACTIVE", "title_3_7"}};
    d.fields = group("vgrp_vehicledata",
                     {
                         Field::text(Name, QStringLiteral("dbvehiclename"), QStringLiteral("vfld_idname")).onTab(General),
                         number("YEAR", General),
                         text("MAKER", General),
                         text("MODEL", General),
                         text("VIN", General),
                         pick("TYPE", "dbvehicletype", 1, "btnadd1", General),
                         pick("CATEGORY", "dbvehiclecategory", 2, "btnadd2", General),
                         pick("STATUS", "dbvehiclestatus", 3, "btnadd4", General),
                         pick("LOCATION", "dbvehiclelocation", 21, "btnadd5", General),
                         pick("GROUP", "dbvehiclegroup", 13, "btnadd3", General),
                         Field::check("ACTIVE", "dbvehicleactive", "vfld_active").onTab(General),
                         memo("NOTE", General),
                     })
               + group("vgrp_driver",
                       {
                           Field::role("DRIVER", "dbvehicledriver", "vfld_driver", RoleSource::people({"DRIVER"}))
                               .withAdd("btnadd31")
                               .onTab(General),
                           memo("DRIVERNOTE", General),
                       })
               + group("vgrp_site", {Field::role("SITE", "dbvehiclesite", "vfld_site", RoleSource::sites()).onTab(General)})
               + group("vgrp_cards", {text("EZPASS", General), text("FUELCARD", General)})
               + group("vgrp_account", {pick("ACCOUNT", "dbvehicleaccount", 44, "btnadd88", General)})
               + group("vgrp_alarms", {number("ALARM1", General), number("ALARM2", General)})
               // Technical Data, with Registration, Inspection and Tires in a tab control of its own
               + QList<FieldDecl>{
                   text("TRANSMISSION", Technical),
                   text("ENGINE", Technical),
                   text("COLOR", Technical),
                   text("ENGINEID", Technical),
                   text("ENGINESIZE", Technical),
                   text("HP", Technical),
                   text("KW", Technical),
                   text("FUELTANK", Technical),
                   number("GVW", Technical),
                   text("PLATE", Registration),
                   date("RENEWAL", Registration),
                   text("REGTITLE", Registration),
                   text("REGNO", Registration),
                   number("REGFEE", Registration),
                   text("REGSTATE", Registration),
                   date("LASTINSPECTION", Inspection),
                   date("NEXTINSPECTION", Inspection),
                   text("CERTNO", Inspection),
                   text("INSPECTEDBY", Inspection),
                   memo("INSPECTIONNOTE", Inspection),
               }
               + group("vgrp_front", {text("TIRESIZE", Tires), text("WHEELSIZEF", Tires), text("TIREPRESSUREF", Tires)})
               + group("vgrp_rear", {text("TIRESIZER", Tires), text("WHEELSIZER", Tires), text("TIREPRESSURER", Tires)})
               // Purchase
               + group("vgrp_purchase",
                       {
                           date("PURCHASEDATE", Purchase),
                           number("PURCHASEODOMETER", Purchase),
                           text("PURCHASEFROM", Purchase),
                           date("WARRANTYDATE", Purchase),
                           number("WARRANTYODOMETER", Purchase),
                           date("ASSISTANCEDATE", Purchase),
                           date("WARRANTYBODY", Purchase),
                           number("DEPRECIATION", Purchase),
                           number("ACTUALVALUE", Purchase),
                       })
               + group("vgrp_payments",
                       {
                           number("PURCHASEPRICE", Purchase).withButton("btnexchange3", "E"),
                           number("PRICEPAID", Purchase),
                           number("PRICEBALANCE", Purchase),
                           number("PAYMENTFREQUENCY", Purchase),
                           date("PAYMENTFROM", Purchase),
                           date("PAYMENTTO", Purchase),
                           number("PAYMENTCOST", Purchase),
                       })
               + group("vgrp_replacement",
                       {number("MAXODOMETER", Purchase), number("MAXSERVICECOST", Purchase), date("FIXDATE", Purchase)})
               // Unit; the consumption method is kept in a hidden edit and shown by its radio group
               + QList<FieldDecl>{
                   pick("FUELTYPE1", "dbvehiclefueltype1", 4, "btnadd7", Unit),
                   pick("FUELTYPE2", "dbvehiclefueltype2", 4, "btnadd8", Unit),
                   pick("QUANTITYUNIT1", "dbvehiclequantityunit1", 19, "btnadd9", Unit),
                   pick("QUANTITYUNIT2", "dbvehiclequantityunit2", 19, "btnadd10", Unit),
                   pick("DISTANCEUNIT", "dbvehicledistanceunit", 18, "btnadd6", Unit),
                   pick("MEASURE1", "dbvehiclemeasure1", 24, "btnadd25", Unit),
                   pick("MEASURE2", "dbvehiclemeasure2", 24, "btnadd26", Unit),
                   Field::number(ConsumptionColumn, "dbvehicleconsumptionvalue", QString()).onTab(Unit).hide(),
                   // Leasing
                   number("LEASINGFREQUENCY", Leasing),
                   date("LEASINGFROM", Leasing),
                   date("LEASINGTO", Leasing),
                   number("LEASINGCOST", Leasing),
               }
               // Owners
               + group("vgrp_purchasedfrom", {text("PRIOROWNERNAME", Owners), text("PRIOROWNERADDRESS", Owners)})
               + group("vgrp_soldto",
                       {text("SOLDTONAME", Owners), text("SOLDTOADDRESS", Owners), number("SOLDPRICE", Owners),
                        date("SOLDDATE", Owners)})
               + group("vgrp_owner", {text("OWNER", Owners), text("OWNERADDRESS", Owners)});
    d.required = {Name}; // the first fuel type has a message and tab of its own (checkSave)
    d.notNegative = {"PURCHASEODOMETER", "WARRANTYODOMETER", "MAXODOMETER", "PURCHASEPRICE", "PRICEPAID"};
    d.radios = FilterRadios{QStringLiteral("ACTIVE"), QStringLiteral("vehicleall"), QStringLiteral("vehicleactive"),
                            QStringLiteral("vehicleinactive")};
    d.listLoader = QStringLiteral("LoadVehicleLists");
    d.changeHandler = QStringLiteral("dbvehiclenameChange");
    d.pageControl = QStringLiteral("vehiclepage");
    d.tabs = {"vtab_picture", "vtab_general",      "vtab_technical", "vtab_purchase",   "vtab_unit",
              "vtab_leasing", "vtab_owners",       "vtab_registration", "vtab_inspection", "vtab_tires"};
    d.exporter = &FPSExport5();
    d.innerTabs = {{QStringLiteral("PageControl2"), Technical, {Registration, Inspection, Tires}}};
    // Grid on the left, the vehicle's name over its tabs on the right, the sub-pages below.
    d.arrangement = Arrangement::GridBesideForm;
    d.splitSizes = {560, 900}; // the grid shows its seven columns
    d.figures = {{QStringLiteral("pagevehiclename"), QString()}};
    d.figurePlace = FigurePlace::AboveForm;
    d.detailPages = QStringLiteral("vehicleSubPages");
    // The purchase odometer is handed over for the saved vehicle itself.
    d.odometerSource = QStringLiteral("msg_59");
    d.odometerColumns = {QStringLiteral("PURCHASEODOMETER")};
    d.odometerVehicleColumn = Name;
    return d;
}

std::optional<QDate> storedDate(const QVariant& value)
{
    const QString text = value.toString();
    return text.isEmpty() ? std::nullopt : StoredFormat::parseDate(text);
}

} // namespace

VehiclePage::VehiclePage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, vehicleDecl(), parent)
{
    buildPictureTab();
    buildConsumptionGroup();
    connect(button(QStringLiteral("btnexchange3")), &QPushButton::clicked, this, &VehiclePage::btnexchange3Click);
    for (const char* note : {"NOTE", "DRIVERNOTE", "INSPECTIONNOTE"})
        editor(QLatin1String(note))->setMaximumHeight(100);
    m_shownName = figure(QStringLiteral("pagevehiclename"));

    Dataset& ds = dataset();
    const auto rowChanged = [this] {
        announcePageVehicle();
        showPicture();
    };
    connect(&ds, &Dataset::currentRowChanged, this, rowChanged);
    connect(&ds, &Dataset::reset, this, rowChanged);
    connect(&ds, &Dataset::valueChanged, this, [this](int, int column) {
        const Dataset& d = dataset();
        if (column < 0 || d.columnName(column).compare(PictureColumn, Qt::CaseInsensitive) == 0)
            showPicture();
    });
    connect(this, &RecordPage::currentTabChanged, this, [this] { showPicture(); });

    enableScrollGuard();
}

void VehiclePage::buildPictureTab()
{
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picvehicle"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(320, 240);
    m_picture->setFrameShape(QFrame::StyledPanel);
    addPanelRow(Picture, QString(), m_picture);
    auto* links = new QWidget(this);
    auto* h = new QHBoxLayout(links);
    h->setContentsMargins(0, 0, 0, 0);
    const auto link = [&](const char* name, const char* captionId, void (VehiclePage::*slot)()) {
        auto* b = new QPushButton(links);
        b->setObjectName(QLatin1String(name));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        CaptionRegistry::instance().addProperty(b, "text", QLatin1String(captionId));
        connect(b, &QPushButton::clicked, this, slot);
        h->addWidget(b);
    };
    link("lblchangevehiclepic", "vpic_change", &VehiclePage::lblchangevehiclepicClick);
    link("lbclearvehiclepic", "vpic_clear", &VehiclePage::lbclearvehiclepicClick);
    h->addStretch(1);
    addPanelRow(Picture, QString(), links);
}

void VehiclePage::buildConsumptionGroup()
{
    // The method is kept in a hidden edit bound to CONSUMPTION; a radio puts its number there
    // as if typed, so the row takes it and the DirtyMarker runs.
    auto* value = editor<QLineEdit>(ConsumptionColumn);
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("dbvehicleconsumption"));
    CaptionRegistry::instance().addProperty(box, "title", QStringLiteral("vgrp_consumption"));
    auto* v = new QVBoxLayout(box);
    auto* radios = new QButtonGroup(box);
    for (int method = 1; method <= ConsumptionMethods; ++method) {
        auto* r = new QRadioButton(box);
        r->setObjectName(QStringLiteral("dbvehicleconsumption%1").arg(method));
        CaptionRegistry::instance().addProperty(r, "text", QStringLiteral("vcons_%1").arg(method));
        radios->addButton(r, method);
        v->addWidget(r);
    }
    connect(radios, &QButtonGroup::idClicked, this,
            [this](int method) { setEditorText(ConsumptionColumn, QString::number(method)); });
    const auto showMethod = [radios](const QString& text) {
        bool ok = false;
        const double stored = text.toDouble(&ok);
        QAbstractButton* chosen = ok ? radios->button(int(std::lround(stored))) : nullptr;
        // An exclusive group cannot be emptied while it holds a checked radio.
        radios->setExclusive(false);
        for (QAbstractButton* b : radios->buttons())
            b->setChecked(b == chosen);
        radios->setExclusive(true);
    };
    connect(value, &QLineEdit::textChanged, box, showMethod);
    showMethod(value->text());
    addPanelRow(Unit, QString(), box);
}

// --- page vehicle, sub-pages ------------------------------------------------------------

QString VehiclePage::pageVehicle() const
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    if (row < 0 || ds.id(row) < 1)
        return QString();
    return ds.originalValue(row, ds.column(Name)).toString();
}

void VehiclePage::announcePageVehicle()
{
    const QString now = pageVehicle();
    m_shownName->setText(now);
    if (now == m_pageVehicle)
        return;
    m_pageVehicle = now;
    emit pageVehicleChanged(now);
}

// --- opening, New, Save, Delete ----------------------------------------------------------

void VehiclePage::rowClick()
{
    if (auto* all = findChild<QRadioButton*>(QStringLiteral("vehicleall")); all && !all->isChecked())
        all->setChecked(true);
    const QString current = Session::instance().currentVehicle();
    Dataset& ds = dataset();
    if (!current.isEmpty()) {
        const int row = ds.find(Name, current);
        if (row >= 0)
            ds.setCurrentRow(row);
    }
    RecordPage::rowClick();
}

void VehiclePage::onNew(int row)
{
    showTab(General);
    const QString site = m_siteFilter ? m_siteFilter() : QString();
    if (!site.isEmpty())
        dataset().setValue(row, QStringLiteral("SITE"), site);
}

bool VehiclePage::checkSave(int row)
{
    (void)row;
    if (editorText(QStringLiteral("FUELTYPE1")).isEmpty()) {
        Dialogs::instance().warning(tr_("msg_122"), tr_("msg_134"));
        showTab(Unit);
        editor(QStringLiteral("FUELTYPE1"))->setFocus();
        return false;
    }
    return true;
}

void VehiclePage::pageExtras()
{
    announcePageVehicle();
}

// --- colours ------------------------------------------------------------------------------

quint32 VehiclePage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    return VehicleRowColour::colour(StoredFormat::toBool(ds.value(row, QStringLiteral("ACTIVE"))),
                                    storedDate(ds.value(row, QStringLiteral("RENEWAL"))),
                                    storedDate(ds.value(row, QStringLiteral("NEXTINSPECTION"))), Clock::today(),
                                    Config::instance().read(ConfigKeys::DefaultReminderDay));
}

// --- picture, currency converter -----------------------------------------------------------

void VehiclePage::showPicture()
{
    // The picture of the selected vehicle only, read when its tab is on screen.
    if (!isVisible() || currentTab() != Picture)
        return;
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    const int column = ds.isOpen() ? ds.columnIndex(PictureColumn) : -1;
    QPixmap picture;
    if (row >= 0 && column >= 0 && ds.hasBlob(row, column))
        picture.loadFromData(ds.blob(row, column));
    m_picture->setPixmap(picture.isNull() ? QPixmap()
                                          : picture.scaled(m_picture->size(), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
}

void VehiclePage::showEvent(QShowEvent* event)
{
    RecordPage::showEvent(event);
    showPicture();
}

void VehiclePage::lblchangevehiclepicClick()
{
    guarded("lblchangevehiclepicClick", [&] {
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (row < 0)
            return;
        QString folder = Config::instance().read(ConfigKeys::AttachmentFolderName);
        if (folder.isEmpty())
            folder = QCoreApplication::applicationDirPath();
        const QString file = Dialogs::instance().openFile(
            QString(), folder, QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)"));
        if (file.isEmpty())
            return;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(ErrorClass::InOutError, QStringLiteral("Unable to open file \"%1\"").arg(file));
        const QByteArray bytes = in.readAll();
        if (QImage::fromData(bytes).isNull())
            throw AppError(ErrorClass::InOutError, QStringLiteral("\"%1\" is not a picture").arg(file));
        // The file's bytes as they are; the next Save writes them.
        ds.setBlob(row, ds.column(PictureColumn), bytes);
        markDirty();
    });
}

void VehiclePage::lbclearvehiclepicClick()
{
    guarded("lbclearvehiclepicClick", [&] {
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (row < 0)
            return;
        const qint64 id = ds.id(row);
        const int column = ds.column(PictureColumn);
        OutsideWrite clear;
        clear.button = QStringLiteral("lbclearvehiclepic");
        clear.right = Rights::Operation::Save;
        clear.closedLock = true;
        // Only the picture: the row's other edits stay pending for Save or Cancel, and the
        // audit columns stay as they are, so that Save still finds the row unchanged. A row
        // changed by another user since it was read is a conflict: nothing is cleared.
        clear.pendingConflict = false;
        clear.write = [&ds, id, row, column](Connection&) {
            if (id > 0)
                ds.writeBlob(row, column, QByteArray());
        };
        if (!writeOutsideSave(clear))
            return;
        if (ds.rowState(row) == Dataset::RowState::Unchanged) {
            ds.refresh();
        } else if (!ds.blob(row, column).isEmpty()) {
            ds.setBlob(row, column, QByteArray()); // a picture chosen but not saved yet goes too
        }
        showPicture();
    });
}

void VehiclePage::btnexchange3Click()
{
    guarded("btnexchange3Click", [&] {
        if (dataset().currentRow() < 0)
            return;
        CurrencyConverter::run(dataModule(), this,
                               [this](const QString& amount) { setEditorText(QStringLiteral("PURCHASEPRICE"), amount); });
    });
}
