#pragma once
// The vehicle page's "Pictures" tab: named pictures of the page vehicle (PICTURE through
// tblPicture), each with its type, note and active flag and the file it came from. The
// picture is kept in the row by "Attach File" (AttachedFile: at once, without Save), shown
// centred and in proportion on the inner tab "Picture", where "+" and "-" step to the next and
// the previous row; "Open File" and "Save File" take it out again.
#include "pages/record/RecordPage.h"

class AttachedFile;

class PicturePage : public RecordPage {
    Q_OBJECT
public:
    explicit PicturePage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    void btnPictureUpClick();
    void btnPictureDownClick();

protected:
    void onRowClick(int row) override;

private:
    // The row `step` rows on from the current one, when there is one, and its row click.
    void stepRow(const char* procedure, int step);

    AttachedFile* m_file = nullptr;
};
