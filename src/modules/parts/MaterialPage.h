#pragma once
// The current vehicle's used fluids, materials or parts, listed with their catalogue items.
// Nothing on the page can be unsaved: Main leaves at once.
#include "pages/record/ToolPage.h"

class DataModule;
class RecordGrid;

class MaterialPage : public ToolPage {
    Q_OBJECT
public:
    explicit MaterialPage(DataModule& dataModule, QWidget* parent = nullptr);

    RecordGrid* grid() const { return m_grid; }

private:
    DataModule& m_dataModule;
    RecordGrid* m_grid = nullptr;
};
