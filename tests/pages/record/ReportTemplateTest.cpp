// The report template loader: the page's size, orientation and margins, the text objects with
// their place, font, alignment, frame and text, the lines, other objects skipped, and the
// refusals of a file that is no template.
#include "pages/record/ReportTemplate.h"

#include "data/AppError.h"

#include <gtest/gtest.h>

namespace {

// One page with three objects: a text, a picture and a line.
const QByteArray form = R"(<?xml version="1.0"?>
<LazReport>
  <Pages>
    <Page1>
      <Width Value="297"/>
      <Height Value="210"/>
      <Orientation Value="poLandscape"/>
      <Margins><Left Value="5"/><Top Value="6"/><Right Value="7"/><Bottom Value="8"/></Margins>
      <Object1>
        <ClassName Value="TfrMemoView"/>
        <Name Value="Memo2"/>
        <Size><Left Value="40"/><Top Value="50"/><Width Value="200"/><Height Value="20"/></Size>
        <Frames><FrameBorders Value="frbLeft,frbBottom"/><FrameWidth Value="2"/></Frames>
        <Font><Name Value="DejaVu Serif"/><Size Value="12"/><Style Value="fsBold,fsItalic"/></Font>
        <Alignment Value="taRightJustify"/>
        <Data><Memo><Text Value="[TOID] &amp; more"/></Memo></Data>
      </Object1>
      <Object2>
        <ClassName Value="TfrPictureView"/>
        <Name Value="Picture1"/>
      </Object2>
      <Object3>
        <ClassName Value="TfrLineView"/>
        <Name Value="Line1"/>
        <Size><Left Value="10"/><Top Value="100"/><Width Value="300"/><Height Value="0"/></Size>
      </Object3>
    </Page1>
  </Pages>
</LazReport>
)";

// The picture is dropped, so only the text and the line remain. The border list sets only the left
// and bottom edges, and taRightJustify becomes Align::Right. The XML entity is decoded to "&", but
// the bracketed name is not filled in. find returns nullptr for the line because it looks up text
// objects only.
TEST(ReportTemplate, ReadsThePageTheTextObjectsAndTheLines)
{
    const ReportTemplate t = ReportTemplate::parse(form);
    EXPECT_EQ(t.pageSize(), QSizeF(297, 210));
    EXPECT_TRUE(t.landscape());
    EXPECT_EQ(t.margins(), QMarginsF(5, 6, 7, 8));
    ASSERT_EQ(t.objects().size(), 2); // the picture is skipped
    const ReportTemplate::Object* memo = t.find(QStringLiteral("Memo2"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->box, QRectF(40, 50, 200, 20));
    EXPECT_EQ(memo->font.family, "DejaVu Serif");
    EXPECT_EQ(memo->font.pointSize, 12);
    EXPECT_TRUE(memo->font.bold);
    EXPECT_TRUE(memo->font.italic);
    EXPECT_FALSE(memo->font.underline);
    EXPECT_EQ(memo->align, ReportTemplate::Align::Right);
    EXPECT_TRUE(memo->frame.left && memo->frame.bottom);
    EXPECT_FALSE(memo->frame.top || memo->frame.right);
    EXPECT_EQ(memo->frame.width, 2);
    EXPECT_EQ(memo->text, "[TOID] & more"); // kept as it stands
    EXPECT_EQ(t.objects()[1].kind, ReportTemplate::Object::Kind::Line);
    EXPECT_EQ(t.find(QStringLiteral("Line1")), nullptr); // a line has no text
}

// setText replaces a text object's text. For an unknown name it throws an AppError whose message
// holds that name.
TEST(ReportTemplate, SettingTheTextOfAMissingObjectFailsNamingIt)
{
    ReportTemplate t = ReportTemplate::parse(form);
    t.setText(QStringLiteral("Memo2"), QStringLiteral("TO_1"));
    EXPECT_EQ(t.find(QStringLiteral("Memo2"))->text, "TO_1");
    try {
        t.setText(QStringLiteral("Memo50"), QStringLiteral("x"));
        FAIL() << "no failure";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("Memo50"));
    }
}

// Truncated XML, a LazReport without pages, text that is no XML, and a file that cannot be read
// all throw AppError.
TEST(ReportTemplate, AFileThatIsNoTemplateIsRefused)
{
    for (const QByteArray& bad : {QByteArray("<LazReport><Pages>"), QByteArray("<LazReport/>"), QByteArray("not xml")})
        EXPECT_THROW(ReportTemplate::parse(bad), AppError) << bad.constData();
    EXPECT_THROW(ReportTemplate::load(QStringLiteral("/nonexistent/travelorder.lrf")), AppError);
}

} // namespace
