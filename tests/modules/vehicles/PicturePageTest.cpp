// The vehicle's Pictures tab: an attached picture shows in the viewer at once, "+" and "-"
// step through the page vehicle's pictures only, and the tab sits among the vehicle's tabs.
#include "modules/vehicles/VehicleSubPageFixture.h"

#include "modules/vehicles/PicturePage.h"
#include "pages/record/PictureView.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Encodes a one-colour image of the given size as PNG bytes in memory, for pictures written to a
// file or stored in the database.
QByteArray png(const QSize& size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PicturesTab : public VehicleSubPageFixture {
protected:
    // The widget named dbpicture, read as a PictureView for its pixmap, size and alignment.
    PictureView* viewer() const { return widget<PictureView>(QStringLiteral("dbpicture")); }
};

TEST_F(PicturesTab, AnAttachedPictureShowsAtOnceCentredInProportion)
{
    // Added without picture bytes, so the viewer stays empty until the file is attached.
    const qint64 id = Builders::addPicture(conn(), {.vehicle = QStringLiteral("CAR2"), .name = QStringLiteral("Front")});
    PicturePage& tab = show(std::make_unique<PicturePage>(dm));
    clickRow(id);
    tab.showTab(1); // the inner tab "Picture"
    EXPECT_TRUE(viewer()->pixmap().isNull());

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("front.png"));
    {
        // The inner scope closes the file, so its bytes are on disk before the attach reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(png(QSize(400, 100), Qt::red));
    }
    dialogs.expectFile(Kind::OpenFile, file);
    click(QStringLiteral("btnAttachPictureFile"));
    // The source image is 400 by 100, so proportional scaling keeps a width-to-height ratio of 4.
    const QPixmap shown = viewer()->pixmap();
    ASSERT_FALSE(shown.isNull());
    // Scaled into the viewer with its sides in the same proportion, in the middle.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 4.0, 0.05);
    EXPECT_LE(shown.width(), viewer()->width());
    EXPECT_TRUE(viewer()->alignment().testFlag(Qt::AlignCenter));
    EXPECT_EQ(tab.editorText(QStringLiteral("PATH")), QFileInfo(file).absoluteFilePath());
}

TEST_F(PicturesTab, PlusAndMinusStepThroughThePageVehiclesPicturesOnly)
{
    std::vector<qint64> own;
    // Each pass adds a CAR2 picture and then a CAR1 one, so the two vehicles' rows alternate and
    // the steps must pass over CAR1's.
    for (const char* name : {"Front", "Back", "Side"}) {
        own.push_back(Builders::addPicture(conn(), {.vehicle = QStringLiteral("CAR2"), .name = QLatin1String(name),
                                                    .picture = png(QSize(20, 10), Qt::blue)}));
        Builders::addPicture(conn(), {.vehicle = QStringLiteral("CAR1"), .name = QStringLiteral("Not this one")});
    }
    PicturePage& tab = show(std::make_unique<PicturePage>(dm));
    tab.showTab(1);
    clickRow(own[0]);
    std::vector<qint64> seen{currentId()};
    // Three Up clicks from the first own picture: the third finds no later own row.
    for (int i = 0; i < 3; ++i) {
        click(QStringLiteral("btnPictureUp"));
        seen.push_back(currentId());
    }
    EXPECT_EQ(seen, (std::vector<qint64>{own[0], own[1], own[2], own[2]})); // the last row stays
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveAttachPicture"))); // the row was clicked
    click(QStringLiteral("btnPictureDown"));
    EXPECT_EQ(currentId(), own[1]);
    EXPECT_FALSE(viewer()->pixmap().isNull());
    click(QStringLiteral("btnPictureDown"));
    click(QStringLiteral("btnPictureDown"));
    EXPECT_EQ(currentId(), own[0]);
}

TEST_F(PicturesTab, PlusOnAnEditedRowAsksTheUnsavedDataQuestion)
{
    const qint64 first = Builders::addPicture(conn(), {.vehicle = QStringLiteral("CAR2"), .name = QStringLiteral("Front")});
    const qint64 second = Builders::addPicture(conn(), {.vehicle = QStringLiteral("CAR2"), .name = QStringLiteral("Back")});
    PicturePage& tab = show(std::make_unique<PicturePage>(dm));
    // Start-up is marked done before the edit; the leave warning is then expected on the Up click.
    Session::instance().setStartupDone(true);
    clickRow(first);
    type(QStringLiteral("dbpicturename"), QStringLiteral("Front left"));
    dialogs.expect(Kind::Warning, "You are about to leave a record WITHOUT SAVING!");
    click(QStringLiteral("btnPictureUp"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(currentId(), second);
    // After the warning the row moves on and the edit is dropped, so the stored name stays Front.
    EXPECT_FALSE(tab.dataset().hasChanges());
    EXPECT_EQ(scalar("SELECT NAME FROM PICTURE WHERE ID = ?", {first}).toString(), "Front");
}

TEST_F(PicturesTab, SaveWritesNoPictureAndATypeLeftEmptyAsNull)
{
    const QByteArray picture = png(QSize(20, 10), Qt::green);
    const qint64 id = Builders::addPicture(conn(), {.vehicle = QStringLiteral("CAR2"), .name = QStringLiteral("Front"),
                                                    .picture = picture, .path = QStringLiteral("/p/front.png")});
    show(std::make_unique<PicturePage>(dm));
    clickRow(id);
    type(QStringLiteral("dbpicturename"), QStringLiteral("Front left"));
    click(QStringLiteral("btnSavePicture"));
    // quote() turns a NULL TYPE into the text NULL, so one string checks the new name, the empty
    // type and the unchanged path.
    EXPECT_EQ(scalar("SELECT NAME || '|' || quote(TYPE) || '|' || PATH FROM PICTURE WHERE ID = ?", {id}).toString(),
              "Front left|NULL|/p/front.png");
    // The picture bytes read back equal those stored before the save.
    EXPECT_EQ(scalar("SELECT PICTURE FROM PICTURE WHERE ID = ?", {id}).toByteArray(), picture);
}

} // namespace
