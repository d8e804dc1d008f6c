#pragma once
// The row colours a record page declares (RowColoursDecl): the inactive or closed state, the
// due date and the due odometer, in the common order and palette. The due odometer compares
// with a base read after every write and change of rows: the owner vehicle's highest reading,
// or the current vehicle's last odometer (DueOdometerBase). The settings the colours depend on
// are read once per refresh of the grid, not per painted cell.
#include <QtGlobal>

#include <optional>

class RecordGridModel;
class RecordPage;

class RowColours {
public:
    // The settings the common order paints by. The day is not one of them: rows are painted
    // by the day they are painted on.
    struct Settings {
        int reminderDays = 0;
        int reminderOdometer = 0;
    };

    explicit RowColours(RecordPage& page);

    // The grid's rows painted by the page's colours while ColouredGrid is on: the page's
    // settings read (RecordPage::readPaintSettings) once per refresh, and the rows painted
    // anew when a setting they depend on changes.
    void paint(RecordGridModel& model);
    quint32 colour(int row) const;
    void readSettings();
    const Settings& settings() const { return m_settings; }
    void readBase();

private:
    RecordPage& m_page;
    Settings m_settings;
    std::optional<double> m_base;
};
