#pragma once
// The row colours a record page declares (RowColoursDecl): the inactive or closed state, the
// due date and the due odometer, in the common order and palette. The due odometer compares
// with a base read after every write and change of rows: the owner vehicle's highest reading,
// or the current vehicle's last odometer (DueOdometerBase).
#include <QtGlobal>

#include <optional>

class RecordPage;

class RowColours {
public:
    explicit RowColours(RecordPage& page) : m_page(page) {}

    quint32 colour(int row) const;
    void readBase();
    const std::optional<double>& base() const { return m_base; }

private:
    RecordPage& m_page;
    std::optional<double> m_base;
};
