/*
 * Owns the main Connection and every named Dataset, which all read through it. The constructor
 * makes one Dataset per row of the static table, all sharing one snapshot cache. open() hands a
 * new connection to every dataset, and close() takes it back before dropping it. openDatasets()
 * only marks names in m_openLater; dataset() reads a marked one on first request, and a dataset's
 * closed signal removes its mark. Pages may add their own datasets, which RefreshAll re-reads
 * after the table's, and guards and commit notices reach pages through signals.
 */
#include "data/DataModule.h"
#include "data/AppError.h"
#include "data/MainFigures.h"
#include "data/SiteFilter.h"

#include <algorithm>

// A function-local static, built on first call and kept for the program's life, so the const char*
// fields stay valid. A duplicate name would leave only the later dataset reachable through
// m_byName.
const std::vector<DataModule::DatasetInfo>& DataModule::datasetTable()
{
    // Rows are name, statement, source, startOrder, guard flag. Rows with startOrder 0
    // (tblSettings, qryAdHoc, ...) are never marked by openDatasets, and the eight rows flagged
    // true are the only ones setUnsavedDataGuard accepts.
    static const std::vector<DatasetInfo> table = {
    {"tblStatistics", "SELECT * FROM EXPENSE;", 1, 1, false},
    {"tblVehicle", "SELECT * FROM VEHICLE", 3, 6, true},
    // The users without their password hashes: no page shows or writes them through a grid.
    {"tblUsers", "SELECT ID, USERNAME, FULLNAME, DEPARTMENT, ADMINISTRATOR, ACCESSMODULE, ACCESSLEVEL, LANGUAGE, "
                 "EMAIL, CREATEDBY, CREATEDON, MODIFIEDBY, MODIFIEDON, PICTURE FROM USERS", 4, 9, false},
    {"tblSettings", "SELECT * FROM SETTINGS", 6, 0, false},
    {"qrySql", "select * from settings", 7, 0, false},
    {"tblLog", "SELECT * FROM LOG", 8, 0, false},
    {"tblMessage", "SELECT * FROM MESSAGE", 9, 11, false},
    {"tblList", "SELECT * FROM LIST", 14, 2, false},
    {"tblMessageSent", "SELECT * FROM MESSAGE", 10, 12, false},
    {"tblUsersReceiver", "select * from users", 11, 0, false},
    {"tblMessageSending", "SELECT * FROM MESSAGE", 12, 0, false},
    {"tblPeople", "SELECT * FROM PEOPLE", 15, 5, false},
    {"tblAccident", "SELECT * FROM ACCIDENT", 16, 13, false},
    {"tblBreakdown", "SELECT * FROM BREAKDOWN", 17, 14, false},
    {"tblDocument", "SELECT * FROM DOCUMENT", 18, 15, false},
    {"tblPartner", "SELECT * FROM PARTNER", 20, 3, false},
    {"tblTrip", "SELECT * FROM TRIP", 21, 7, false},
    {"tblTire", "SELECT * FROM TIRE", 22, 17, false},
    {"qryPayVehicle", "SELECT * FROM EXPENSE", 23, 18, false},
    {"tblOdo", "SELECT * FROM ODOREADING", 24, 19, false},
    {"tblExchange", "SELECT * FROM EXCHANGE", 25, 20, false},
    {"tblNote", "SELECT * FROM NOTE", 26, 21, false},
    {"tblIncome", "SELECT * FROM INCOME", 27, 22, false},
    {"tblAccessory", "SELECT * FROM ACCESSORY", 28, 23, false},
    {"qryCostTire", "SELECT * FROM EXPENSE", 29, 24, false},
    {"tblModuleID", "SELECT * FROM MODULEID", 30, 25, false},
    {"qryVehicle", "SELECT * FROM VEHICLE where ACTIVE=1", 31, 26, false},
    {"qryCostTrip", "SELECT * FROM EXPENSE", 32, 27, false},
    {"qryCostAccident", "SELECT * FROM EXPENSE", 33, 28, false},
    {"qryCostBreakdown", "SELECT * FROM EXPENSE", 34, 29, false},
    {"tblPart", "SELECT * FROM PART", 35, 30, false},
    {"tblPurchaseOrder", "SELECT * FROM PURCHASEORDER", 36, 31, false},
    {"qryAdHoc", "SELECT * FROM PART", 0, 0, false},
    {"qryPOItems", "SELECT * FROM POITEMS", 37, 32, false},
    {"tblPartInventory", "SELECT * FROM PARTINVENTORY", 38, 33, false},
    {"tblServiceItem", "SELECT * FROM SERVICEITEM", 39, 34, false},
    {"tblService", "SELECT * FROM SERVICE", 40, 35, false},
    {"qryServicePart", "SELECT * FROM PARTUSED", 41, 36, false},
    {"tblPartUsed", "SELECT * FROM PARTUSED", 42, 37, false},
    {"tblMaintenance", "SELECT * FROM MAINTENANCE", 43, 38, false},
    {"tblWorkOrder", "SELECT * FROM WORKORDER", 44, 39, false},
    {"qryWorkorder", "SELECT * FROM WOITEMS", 45, 40, false},
    {"tblReport", "SELECT * FROM REPORT;", 46, 41, false},
    {"tblReminder", "SELECT * FROM REMINDER", 47, 42, true},
    {"qryReminder", "SELECT * FROM REMINDER", 48, 43, false},
    {"tblPicture", "SELECT * FROM PICTURE", 49, 44, true},
    {"tblLicense", "SELECT * FROM LICENCE", 50, 45, true},
    {"tblTraining", "SELECT * FROM TRAINING;", 51, 46, false},
    {"tblPenalty", "SELECT * FROM PENALTY", 52, 47, false},
    {"tblWarranty", "SELECT * FROM WARRANTY", 53, 48, true},
    {"tblDepreciation", "SELECT * FROM DEPRECIATION", 54, 49, false},
    {"tblActiveVehicle", "SELECT * FROM VEHICLE WHERE ACTIVE=1;", 55, 50, false},
    {"tblExpense", "SELECT * FROM EXPENSE", 19, 16, false},
    {"tblFuel", "SELECT * FROM FUEL", 2, 8, false},
    {"qryFuelPrice", "SELECT * FROM FUEL;", 56, 51, false},
    {"tblSite", "SELECT * FROM SITE;", 57, 4, false},
    {"tblMovement", "SELECT * FROM MOVEMENT;", 58, 52, false},
    {"qryQuickCheck", "SELECT * FROM WOITEMS", 59, 53, false},
    {"tblInsurance", "SELECT * FROM INSURANCE;", 60, 54, true},
    {"qryTripFuel", "SELECT * FROM FUEL;", 61, 55, false},
    {"tblTripStop", "SELECT * FROM TRIPSTOP;", 62, 56, false},
    {"tblEmission", "SELECT * FROM EMISSION;", 63, 57, true},
    {"tblSpecification", "SELECT * FROM SPECIFICATION;", 64, 58, true},
    {"tblTireConfig", "SELECT * FROM TIRECONFIG;", 65, 59, false},
    // The inventory in the order of its rows, said in so many words: a mount or dismount then
    // finds the changed tire's place without reading every tire's ID again.
    {"tblTires", "SELECT * FROM TIRES ORDER BY ID;", 66, 60, false},
    {"qryTireAvailable", "SELECT * FROM TIRES ORDER BY ID;", 67, 61, false},
    {"qryTireMounted", "SELECT * FROM TIRES;", 68, 62, false},
    {"tblTireTrack", "SELECT * FROM TIRETRACK;", 69, 63, false},
    {"qryTireTrack", "SELECT * FROM TIRETRACK;", 70, 64, false},
    {"qryTripTire", "SELECT * FROM TIRETRACK;", 71, 65, false},
    {"qryTireTripID", "SELECT * FROM TRIP;", 72, 66, false},
    {"qryAdHoc2", "SELECT * FROM SERVICEITEM;", 73, 67, false},
    {"qryServiceLabor", "SELECT * FROM LABORUSED;", 74, 68, false},
    {"qryAdHocNoConn", "", 75, 0, false},
    {"qryMainSite", "SELECT * FROM SITE WHERE ACTIVE=1;", 76, 69, false},
    {"tblPartKit", "SELECT ID, PARTNUMBER, NAME, SITE, PARTKITITEM FROM PART WHERE PARTKIT=1 and ACTIVE=1;", 77, 70, false},
    {"tblPartKitItem", "SELECT * FROM PARTKITITEM;", 78, 71, false},
    {"tblTravelOrder", "SELECT * FROM TRAVELORDER;", 79, 72, false},
    {"tblConsumptions", "SELECT * FROM CONSUMPTIONS;", 80, 73, false},
    };
    return table;
}

DataModule::DataModule(QObject* parent) : QObject(parent)
{
    for (const DatasetInfo& info : datasetTable()) {
        const QString name = QString::fromLatin1(info.name);
        auto ds = std::make_unique<Dataset>(name);
        ds->setStatement(QString::fromLatin1(info.statement));
        ds->setSnapshotCache(&m_snapshots);
        // The name is captured by value; unmarking on close keeps dataset() from reading again a
        // dataset closed elsewhere.
        connect(ds.get(), &Dataset::closed, this, [this, name] { m_openLater.remove(name); });
        // m_byName holds plain pointers; the unique_ptrs in m_datasets own the datasets.
        m_byName.insert(name, ds.get());
        m_datasets.push_back(std::move(ds));
    }
    // Depreciation rates are found by their key alone when written.
    m_byName.value(QStringLiteral("tblDepreciation"))->setKeyOnly(true);
    // Another installation lowers a batch's stock while this one edits where it is stored.
    m_byName.value(QStringLiteral("tblPartInventory"))->setKeyOnly(true);
    // Both are children, deleted with the module, and are made after every dataset exists since
    // they take the module itself.
    m_mainFigures = new MainFigures(*this, this);
    m_siteFilter = new SiteFilter(*this, this);
}

DataModule::~DataModule()
{
    // Datasets drop their connection pointer before m_connection is destroyed.
    close();
}

void DataModule::open(const QString& path)
{
    // Closing first also clears the marks, so after open() nothing reads on demand until
    // openDatasets runs again.
    close();
    m_connection = std::make_unique<Connection>(path);
    // Each commit notice of the main connection is emitted as committed from inside the listener
    // call.
    m_connection->setCommitListener([this](const CommitNotice& notice) { emit committed(notice); });
    for (const auto& ds : m_datasets)
        ds->setConnection(m_connection.get());
}

void DataModule::announceCommitsOf(Connection& other)
{
    // Heard on the other connection's thread, emitted on this module's.
    other.setCommitListener([this](const CommitNotice& notice) {
        // The queued call posts the lambda to this module's thread; the notice is captured by
        // value so it outlives the listener call, and announce drops empty ones.
        QMetaObject::invokeMethod(this, [this, notice] { announce(notice); }, Qt::QueuedConnection);
    });
}

void DataModule::close()
{
    // Datasets lose the pointer before the reset so none keeps a dangling one; clearing the marks
    // stops dataset() from reading with no connection.
    for (const auto& ds : m_datasets)
        ds->setConnection(nullptr);
    m_openLater.clear();
    m_connection.reset();
}

Connection& DataModule::connection() const
{
    // Every query helper passes through here, so a call while disconnected throws instead of
    // dereferencing null.
    if (!m_connection)
        throw databaseError(QStringLiteral("The database is not connected"));
    return *m_connection;
}

QString DataModule::setting(const QString& parameter) const
{
    // No matching row gives an invalid QVariant, whose toString is empty.
    return connection()
        .scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = ?"), {parameter})
        .toString();
}

void DataModule::openDatasets()
{
    // Called for its throw only: nothing is marked while disconnected.
    connection();
    for (const DatasetInfo& info : datasetTable()) {
        if (info.startOrder > 0)
            m_openLater.insert(QString::fromLatin1(info.name));
    }
    // The pages' own datasets are marked again, since close() cleared their marks.
    for (const QString& name : std::as_const(m_added))
        m_openLater.insert(name);
}

Dataset& DataModule::dataset(const QString& name)
{
    Dataset* ds = m_byName.value(name);
    if (!ds)
        throw databaseError(QStringLiteral("Unknown dataset: %1").arg(name));
    // An unmarked, closed dataset is returned closed and unread.
    if (m_openLater.contains(name) && !ds->isOpen())
        ds->open();
    return *ds;
}

bool DataModule::isOpen(const QString& name) const
{
    const Dataset* ds = m_byName.value(name);
    return ds && (ds->isOpen() || m_openLater.contains(name));
}

Dataset* DataModule::withRowsRead(const QString& name) const
{
    Dataset* ds = m_byName.value(name);
    return ds && ds->isOpen() ? ds : nullptr;
}

Dataset& DataModule::reopen(const QString& name, const QString& sql, const QVariantList& params)
{
    Dataset* ds = m_byName.value(name);
    if (!ds)
        throw databaseError(QStringLiteral("Unknown dataset: %1").arg(name));
    // Unlike setCondition, this opens the dataset whatever its state or mark.
    ds->setStatement(sql, params);
    ds->open();
    return *ds;
}

Dataset& DataModule::setCondition(const QString& name, const QString& where, const QVariantList& params,
                                  const QString& orderBy)
{
    Dataset* ds = m_byName.value(name);
    if (!ds)
        throw databaseError(QStringLiteral("Unknown dataset: %1").arg(name));
    // Taken before the condition changes; the dataset reads again only when setCondition returns
    // true, it was open or marked, and a connection exists, otherwise it keeps the condition for
    // its next open.
    const bool open = ds->isOpen() || m_openLater.contains(name);
    if (ds->setCondition(where, params, orderBy) && open && m_connection)
        ds->open();
    return *ds;
}

Dataset& DataModule::addDataset(const QString& name, const QString& statement)
{
    // A table name throws; a name a page added before returns that dataset, so
    // addDataset("myQuery", other) a second time keeps the first statement and ignores `other`.
    if (Dataset* ds = m_byName.value(name)) {
        if (!m_added.contains(name))
            throw databaseError(QStringLiteral("A dataset named %1 exists already").arg(name));
        return *ds;
    }
    // Takes the current connection, which is null while disconnected.
    auto ds = std::make_unique<Dataset>(name, m_connection.get());
    ds->setStatement(statement);
    ds->setSnapshotCache(&m_snapshots);
    connect(ds.get(), &Dataset::closed, this, [this, name] { m_openLater.remove(name); });
    Dataset& added = *ds;
    m_byName.insert(name, ds.get());
    m_datasets.push_back(std::move(ds));
    m_added << name;
    // Unconnected, the dataset waits for openDatasets, which marks it from m_added.
    if (m_connection)
        m_openLater.insert(name);
    return added;
}

void DataModule::RefreshAll(PendingChanges pending)
{
    const auto reread = [pending](Dataset& ds) {
        // Only datasets holding read rows are refreshed, not those merely marked; with Keep one
        // holding changes is skipped, with Fail its refresh decides.
        if (ds.isOpen() && !(pending == PendingChanges::Keep && ds.hasChanges()))
            ds.refresh();
    };
    std::vector<const DatasetInfo*> bySource;
    for (const DatasetInfo& info : datasetTable())
        bySource.push_back(&info);
    // Sorted by source number: qryAdHoc (0), tblStatistics (1), tblFuel (2), tblVehicle (3), and
    // so on.
    std::sort(bySource.begin(), bySource.end(),
              [](const DatasetInfo* a, const DatasetInfo* b) { return a->source < b->source; });
    for (const DatasetInfo* info : bySource) {
        const QString name = QString::fromLatin1(info->name);
        if (name == QLatin1String("tblActiveVehicle") || name == QLatin1String("qryAdHocNoConn"))
            continue;
        // Every name comes from the table, so the lookup finds a dataset.
        reread(*m_byName.value(name));
    }
    for (const QString& name : std::as_const(m_added))
        reread(*m_byName.value(name));
    // Reached only when no refresh threw, so a failure leaves the remembered version as it was.
    m_lastDataVersion = currentDataVersion();
}

void DataModule::announce(const CommitNotice& notice)
{
    if (!notice.isEmpty())
        emit committed(notice);
}

qint64 DataModule::currentDataVersion() const
{
    return connection().dataVersion();
}

QMetaObject::Connection DataModule::setUnsavedDataGuard(const QString& datasetName, std::function<void()> guard,
                                                        const QObject* owner)
{
    const auto& table = datasetTable();
    const auto it = std::find_if(table.begin(), table.end(), [&](const DatasetInfo& info) {
        return datasetName == QLatin1String(info.name);
    });
    // Only rows flagged in the table accept a guard.
    if (it == table.end() || !it->unsavedDataGuard)
        throw databaseError(QStringLiteral("%1 has no unsaved-data guard").arg(datasetName));
    // take removes and returns the stored connection, so the previous guard goes whichever owner
    // set it.
    QObject::disconnect(m_guards.take(datasetName));
    // An empty function only removes; the returned connection is invalid.
    if (!guard)
        return {};
    // The guard runs on each currentRowAboutToChange; Qt drops the connection when the context
    // object, owner or else this module, is destroyed.
    const QMetaObject::Connection connection =
        connect(m_byName.value(datasetName), &Dataset::currentRowAboutToChange, owner ? owner : this,
                [guard = std::move(guard)] { guard(); });
    // Stored so that the next call for this dataset can disconnect it.
    m_guards.insert(datasetName, connection);
    return connection;
}
