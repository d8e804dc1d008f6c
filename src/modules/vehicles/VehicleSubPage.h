#pragma once
// A tab of the vehicle page that keeps child rows of the page vehicle: the vehicle selected in
// the vehicle page's own grid, which is not the Main page's current vehicle. The tab lists only
// the page vehicle's rows, New puts the page vehicle into VEHICLEID (and does nothing while the
// page vehicle is not stored yet), Save refuses without a page vehicle, and on the guarded
// datasets the data module warns when the row of an edited tab changes (msg_240).
//
// The rows colour as the vehicle tabs do (with ColouredGrid): inactive or closed grey, any
// other row green, then yellow and red by the due date and, after it, by the due odometer
// against the page vehicle's own highest reading.
#include "pages/record/RecordPage.h"

#include <functional>
#include <optional>

class VehicleSubPage : public RecordPage {
    Q_OBJECT
public:
    VehicleSubPage(DataModule& dataModule, RecordPageDecl decl, QWidget* parent = nullptr);
    ~VehicleSubPage() override;

    const QString& pageVehicle() const { return m_pageVehicle; }

public slots:
    // The vehicle page's row change: the tab shows that vehicle's rows and its edit in progress
    // is cancelled.
    void setPageVehicle(const QString& idName);

protected:
    // The page vehicle is a stored vehicle, so a child row can refer to it.
    bool pageVehicleStored() const;
    // A filter term beside the page vehicle (the licences' "Only active licenses").
    void setExtraFilter(Dataset::Filter filter);
    // The page vehicle's highest odometer reading, read when the page vehicle is set and after
    // Save, Delete, Cancel and Refresh.
    std::optional<double> pageVehicleOdometer() const { return m_odometer; }
    // New, before the record page's own New, when no new record is in progress yet.
    virtual void beforeNew() {}
    // Replaces what a tool button runs (a write of the page's own outside Save).
    void rewire(const QString& buttonName, std::function<void()> handler);
    // A control of the tab's own on the tool bar, before the Main side, with its name and the
    // catalogue id of its text.
    template <class Control>
    Control* addTool(const QString& objectName, const QString& captionId)
    {
        auto* control = new Control(this);
        placeTool(control, objectName, captionId);
        return control;
    }

    void onNew(int row) override;
    void writeBeforeRow(Connection& connection, int row) override;
    void onRowClick(int row) override;
    void pageExtras() override;
    quint32 rowColour(int row) const override;

private:
    void placeTool(QWidget* control, const QString& objectName, const QString& captionId);
    void newWithVehicle();
    void saveWithVehicle();
    void applyVehicleFilter();
    void readOdometer();

    QString m_pageVehicle;
    Dataset::Filter m_extraFilter;
    std::optional<double> m_odometer;
    bool m_scrollGuard = false;
};
