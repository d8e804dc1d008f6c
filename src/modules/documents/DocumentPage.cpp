/*
 * Builds the Document page from a declaration of DOCUMENT's grid, fields, colours and tools. It
 * then adds two filter check boxes and an AttachedFile that follows the selected row. Both boxes
 * feed docfilterChange, which sets or clears an extra row filter on the record page. prepare and
 * liftOwnFilter clear the boxes with their signals blocked, so the filter changes once rather than
 * once per box. While a new document is being entered, the active-only box is cleared and
 * disabled, and pageExtras enables it again.
 */
#include "modules/documents/DocumentPage.h"

#include "data/StoredFormat.h"
#include "data/export/SpreadsheetExporter.h"
#include "pages/record/AttachedFile.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace {

// These names are used both in the tool declaration and in the constructor's tool() lookup, so
// they must match.
const QString VehicleOnly_ = QStringLiteral("docfiltervehicle");
const QString ActiveOnly_ = QStringLiteral("docfilteractive");

RecordPageDecl documentDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblDocument");
    d.table = QStringLiteral("DOCUMENT");
    d.buttons = ButtonNames::standard(QStringLiteral("Document"), 8, 4, 0);
    d.grid = QStringLiteral("DBGrid11");
    // The file's bytes are no column of the grid: they are read for the current row only.
    d.gridColumns = {{"VEHICLEID", "title_11_1"}, {"PEOPLEID", "title_11_2"},   {"NAME", "title_11_3"},
                     {"DOCTYPE", "title_11_4"},   {"EXPIRATION", "title_11_5"}, {"ISSUEDBY", "title_11_6"},
                     {"ISSUEDON", "title_11_7"},  {"ACTIVE", "title_11_8"}};
    d.fields = {
        Field::text("NAME", "dbdocumentname", "lbl_document_1"),
        Field::role("VEHICLEID", "dbdocumentvehicle", "lbl_document_2", RoleSource::vehicles().ofChosenSite()),
        Field::role("PEOPLEID", "dbdocumentpeople", "lbl_document_3", RoleSource::people({"EMPLOYEE"}))
            .withAdd("btnadd61"),
        Field::pick("DOCTYPE", "dbdocumenttype", "lbl_document_4", 7).withAdd("btnadd13"),
        Field::text("IDENTIFICATION", "dbdocumentidentification", "lbl_document_5"),
        Field::text("ISSUEDBY", "dbdocumentissuedby", "lbl_document_6"),
        Field::date("ISSUEDON", "dbdocumentissuedon", "lbl_document_7"),
        Field::date("EXPIRATION", "dbdocumentexpiration", "lbl_document_8"),
        Field::check("ACTIVE", "dbdocumentactive", "lbl_document_9"),
        Field::memo("NOTE", "dbdocumentnote", "lbl_document_10"),
    };
    d.required = {"NAME"};
    d.listLoader = QStringLiteral("LoadDocumentLists");
    d.changeHandler = QStringLiteral("dbdocumenttypeChange");
    d.colours.state = QStringLiteral("ACTIVE");
    d.colours.dueDate = QStringLiteral("EXPIRATION");
    d.exporter = &FPSExport2();
    d.tools = {
        {"btnOpenDocument", "file_open", ToolPlace::AfterRefresh},
        {"btnSaveAttachDocument", "file_save", ToolPlace::AfterRefresh},
        {VehicleOnly_, "document_filtervehicle", ToolPlace::BeforeMain, ToolKind::CheckBox},
        {ActiveOnly_, "document_filteractive", ToolPlace::BeforeMain, ToolKind::CheckBox},
        {"btnAttachDocumentFile", "file_attach", ToolPlace::Panel},
        {"btnDeleteDocumentFile", "file_delete", ToolPlace::Panel},
    };
    return d;
}

} // namespace

DocumentPage::DocumentPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, documentDecl(), parent)
{
    // The two tools are declared as ToolKind::CheckBox, so the cast yields the check boxes.
    m_vehicleOnly = qobject_cast<QCheckBox*>(tool(VehicleOnly_));
    m_activeOnly = qobject_cast<QCheckBox*>(tool(ActiveOnly_));
    connect(m_vehicleOnly, &QCheckBox::toggled, this, &DocumentPage::docfilterChange);
    connect(m_activeOnly, &QCheckBox::toggled, this, &DocumentPage::docfilterChange);
    // AttachedFile is given the FILE and PATH columns and the four file buttons declared among the
    // tools.
    m_file = new AttachedFile(*this, {QStringLiteral("FILE"), QStringLiteral("PATH"),
                                      QStringLiteral("btnAttachDocumentFile"), QStringLiteral("btnOpenDocument"),
                                      QStringLiteral("btnSaveAttachDocument"), QStringLiteral("btnDeleteDocumentFile")});
}

bool DocumentPage::prepare()
{
    {
        // The blockers stop both setChecked calls from each running docfilterChange; they end at
        // the closing brace, and the one call after it sets the filter once.
        const QSignalBlocker vehicle(m_vehicleOnly);
        const QSignalBlocker active(m_activeOnly);
        m_vehicleOnly->setChecked(false);
        m_activeOnly->setChecked(false);
    }
    docfilterChange();
    return RecordPage::prepare();
}

void DocumentPage::docfilterChange()
{
    guarded("docfilterChange", [&] {
        const bool vehicleOnly = m_vehicleOnly->isChecked();
        const bool activeOnly = m_activeOnly->isChecked();
        // With both boxes clear the extra filter is removed, so only the page's own filtering
        // applies.
        if (!vehicleOnly && !activeOnly) {
            setExtraFilter(nullptr);
            return;
        }
        // The Main page's vehicle as it is now; a document without vehicle is none of its.
        const QString vehicle = Session::instance().currentVehicle();
        // The vehicle is captured by value, so a later change of the Main page's vehicle takes
        // effect only when a box changes again. Example: only "active" checked, so a row with
        // ACTIVE false is hidden and any other row shows, whatever its vehicle.
        setExtraFilter([vehicleOnly, activeOnly, vehicle](const Dataset::RowView& row) {
            if (activeOnly && !StoredFormat::toBool(row.value(QStringLiteral("ACTIVE"))))
                return false;
            if (!vehicleOnly)
                return true;
            const QVariant owner = row.value(QStringLiteral("VEHICLEID"));
            // A row with a NULL VEHICLEID never matches the current vehicle.
            return !owner.isNull() && owner.toString() == vehicle;
        });
    });
    // The row click runs outside the guarded part, so it also runs when the filter step returned
    // early.
    cellClick();
}

void DocumentPage::beforeNew()
{
    // New is refused without the create right; the box stays as it is then.
    if (!Session::instance().allows(Rights::Operation::Create))
        return;
    // Clearing the box with its signal live runs docfilterChange, so the active-only filter no
    // longer applies when the new row is added.
    m_activeOnly->setChecked(false);
}

void DocumentPage::onNew(int row)
{
    RecordPage::onNew(row);
    // Off until Save or Cancel ends the new document (pageExtras); disabled here, after the
    // page may have read its rows again for the new row.
    m_activeOnly->setEnabled(false);
}

void DocumentPage::pageExtras()
{
    RecordPage::pageExtras();
    // This enables the box again after onNew disabled it.
    m_activeOnly->setEnabled(true);
}

void DocumentPage::onRowClick(int row)
{
    // The attached file's buttons and data follow the clicked row.
    m_file->followRow(row);
}

// It returns false when neither box is checked, because there is nothing to lift. Otherwise it
// clears both boxes silently and removes the filter directly, without the row click
// docfilterChange would add.
bool DocumentPage::liftOwnFilter()
{
    if (!m_vehicleOnly->isChecked() && !m_activeOnly->isChecked())
        return false;
    {
        const QSignalBlocker vehicle(m_vehicleOnly);
        const QSignalBlocker active(m_activeOnly);
        m_vehicleOnly->setChecked(false);
        m_activeOnly->setChecked(false);
    }
    setExtraFilter(nullptr);
    return true;
}
