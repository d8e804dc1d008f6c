/*
 * The vehicle pictures tab. An attached-file helper keeps the picture in the PICTURE column and
 * its path in PATH, drives the attach, open and save buttons, and follows every row click. The up
 * and down buttons move the current row by one and then run the cell click.
 */
#include "modules/vehicles/PicturePage.h"

#include "modules/vehicles/VehicleSubPageDecls.h"
#include "pages/record/AttachedFile.h"
#include "shell/ErrorLog.h"

#include <QPushButton>

PicturePage::PicturePage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, VehicleSubPageDecls::picture(), parent)
{
    m_file = new AttachedFile(*this, {QStringLiteral("PICTURE"), QStringLiteral("PATH"),
                                      QStringLiteral("btnAttachPictureFile"), QStringLiteral("btnOpenPicture"),
                                      QStringLiteral("btnSaveAttachPicture")});
    connect(button(QStringLiteral("btnPictureUp")), &QPushButton::clicked, this, &PicturePage::btnPictureUpClick);
    connect(button(QStringLiteral("btnPictureDown")), &QPushButton::clicked, this, &PicturePage::btnPictureDownClick);
}

void PicturePage::onRowClick(int row)
{
    m_file->followRow(row);
}

void PicturePage::btnPictureUpClick()
{
    // Up moves to the next row index, Down to the previous one.
    stepRow("btnPictureUpClick", 1);
}

void PicturePage::btnPictureDownClick()
{
    stepRow("btnPictureDownClick", -1);
}

void PicturePage::stepRow(const char* procedure, int step)
{
    guarded(procedure, [&] {
        Dataset& ds = dataset();
        const int next = ds.currentRow() + step;
        // Nothing moves without a current row or past either end. For example, at row 4 of 5 rows,
        // +1 gives 5, which is out of range.
        if (ds.currentRow() < 0 || next < 0 || next >= ds.rowCount())
            return;
        // The unsaved-data guard of the rows asks before the move.
        ds.setCurrentRow(next);
    });
    // The cell click runs even when no move was made.
    cellClick();
}
