// The tool page: declared tools at their places run their handlers in the error guard, Main
// leaves through the page's leave check, and the captions follow the language.
#include "data/AppError.h"
#include "pages/record/ToolPage.h"
#include "pages/record/RecordPageFixture.h" // FakeOpener
#include "shell/ErrorLog.h"
#include "shell/Language.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = Dialogs::Kind;

// Builds the declaration that every fixture page uses: Main as btnHome99, two tool bar buttons,
// and a check box and a label placed in the reminder_limits group. The second string of each entry
// is a catalogue key, since the tests compare captions with tr_ of it.
ToolPageDecl testDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome99");
    d.tools = {
        PageTool::button(QStringLiteral("btnCalc"), QStringLiteral("rec_refresh")),
        PageTool::check(QStringLiteral("cbTwice"), QStringLiteral("rec_all")).inGroup(QStringLiteral("reminder_limits")),
        PageTool::button(QStringLiteral("btnBroken"), QStringLiteral("rec_new")),
    };
    d.labels = {PageLabel::caption(QStringLiteral("lblHint"), QStringLiteral("reminder_limit_1"))
                    .inGroup(QStringLiteral("reminder_limits"))};
    return d;
}

class TestToolPage : public ToolPage {
public:
    // Handlers are bound by the declared object names after the base constructor has built the
    // tools. btnBroken throws so the error guard can be watched, and the row added to
    // reminder_limits must land in the same group box as cbTwice and lblHint.
    TestToolPage() : ToolPage(testDecl())
    {
        onTool(QStringLiteral("btnCalc"), [this] { ++calculated; });
        onTool(QStringLiteral("cbTwice"), [this] { ++toggled; });
        onTool(QStringLiteral("btnBroken"), [] {
            throw AppError(ErrorClass::ConvertError, QStringLiteral("\"x\" is not a valid integer value"));
        });
        input = new QLineEdit;
        input->setObjectName(QStringLiteral("edtInput"));
        addRow(QStringLiteral("reminder_limits"), QStringLiteral("reminder_limit_2"), input);
    }

    // How often the btnCalc handler has run.
    int calculated = 0;
    // How often the cbTwice handler has run.
    int toggled = 0;
    // Counts leave checks, so a test can tell that each Main click asked the page exactly once.
    int asked = 0;
    // While true, mayLeave refuses and Main stays on the page.
    bool keep = false;
    QLineEdit* input = nullptr;

protected:
    // Counts every call and lets the page go unless keep is set.
    bool mayLeave() override
    {
        ++asked;
        return !keep;
    }
};

class ToolPageTest : public ::testing::Test {
protected:
    // The opener goes into the Session singleton so Main has somewhere to go. The page is shown so
    // its layouts place the tools before positions are compared.
    void SetUp() override
    {
        Session::instance().setModuleOpener(&opener);
        page.show();
    }
    // Cleared so that no later test reaches this fixture's opener after it is destroyed.
    void TearDown() override { Session::instance().setModuleOpener(nullptr); }

    template <class W = QWidget>
    W* find(const char* name)
    {
        W* w = page.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Members are built in this order, so the scripted dialogs and the opener exist before the
    // page and outlive it.
    ScriptedDialogs dialogs;
    FakeOpener opener;
    TestToolPage page;
};

TEST_F(ToolPageTest, MainLeavesOnlyWhenThePageLetsGo)
{
    QPushButton* home = find<QPushButton>("btnHome99");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->text(), tr_("rec_main"));

    // Refused: one leave check and nothing opened, and homeClick called directly reports false
    // after asking a second time.
    page.keep = true;
    home->click();
    EXPECT_EQ(page.asked, 1);
    EXPECT_EQ(opener.shown, 0);
    EXPECT_FALSE(page.homeClick());

    page.keep = false;
    home->click();
    // Three checks in all: the refused click, the direct homeClick and this click. This click is
    // let go, so the opener shows once.
    EXPECT_EQ(page.asked, 3);
    EXPECT_EQ(opener.shown, 1);
    EXPECT_TRUE(opener.LeaveAllowed());
}

// A page whose tabs carry a Main each: no Main on the tool bar, and every tab's Main leaves
// through the same leave check, its failures logged under the declared Main's name.
TEST_F(ToolPageTest, TabsWithAMainEachLeaveThroughTheSameCheck)
{
    class TabbedPage : public ToolPage {
    public:
        // With homeOnToolBar false, only the two buttons made by homeButton exist, each on its own
        // widget. The declared name btnHome98 is the one failures are logged under.
        TabbedPage() : ToolPage(decl())
        {
            first = new QWidget(this);
            second = new QWidget(this);
            homeButton(first, QStringLiteral("btnHome98"));
            homeButton(second, QStringLiteral("btnHome97"));
        }
        static ToolPageDecl decl()
        {
            ToolPageDecl d;
            d.home = QStringLiteral("btnHome98");
            d.homeOnToolBar = false;
            return d;
        }
        QWidget* first = nullptr;
        QWidget* second = nullptr;
        int asked = 0;
        bool fail = false;

    protected:
        // Counts each call and, once fail is set, throws instead of answering.
        bool mayLeave() override
        {
            ++asked;
            if (fail)
                throw AppError(ErrorClass::InvalidOperation, QStringLiteral("cannot leave"));
            return true;
        }
    } tabbed;

    const QList<QPushButton*> homes = tabbed.findChildren<QPushButton*>();
    // Two buttons rather than three shows that no Main was put on the tool bar; findChildren
    // returns them in creation order.
    ASSERT_EQ(homes.size(), 2);
    EXPECT_EQ(homes[0]->parentWidget(), tabbed.first);
    EXPECT_EQ(homes[1]->parentWidget(), tabbed.second);
    for (QPushButton* home : homes) {
        EXPECT_EQ(home->text(), tr_("rec_main"));
        home->click();
    }
    // Each of the two clicks asks once and opens once.
    EXPECT_EQ(tabbed.asked, 2);
    EXPECT_EQ(opener.shown, 2);

    tabbed.fail = true;
    // btnHome97 is clicked, yet the error names btnHome98Click, the declared Main; the opener
    // count stays at 2.
    dialogs.expect(Kind::Error, QStringLiteral("Called by:btnHome98Click"));
    homes[1]->click();
    EXPECT_EQ(opener.shown, 2);
}

TEST_F(ToolPageTest, DeclaredToolsSitAtTheirPlacesAndRunTheirHandlers)
{
    find<QPushButton>("btnCalc")->click();
    find<QPushButton>("btnCalc")->click();
    find<QCheckBox>("cbTwice")->click();
    EXPECT_EQ(page.calculated, 2);
    EXPECT_EQ(page.toggled, 1);
    // A tool's handler also runs without its tool being clicked.
    EXPECT_TRUE(page.runTool(QStringLiteral("btnCalc")));
    EXPECT_EQ(page.calculated, 3);

    // The tool bar's tools sit on the page, left of Main; the grouped ones in their frame.
    const auto* group = qobject_cast<QGroupBox*>(find<QCheckBox>("cbTwice")->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), tr_("reminder_limits"));
    EXPECT_EQ(find<QLabel>("lblHint")->parentWidget(), group);
    EXPECT_EQ(page.input->parentWidget(), group);
    EXPECT_EQ(find<QPushButton>("btnCalc")->parentWidget(), &page);
    // Resized so the tool bar has room; btnCalc is laid out left of Main.
    page.resize(800, 400);
    EXPECT_LT(find<QPushButton>("btnCalc")->x(), find<QPushButton>("btnHome99")->x());
    EXPECT_EQ(page.label(QStringLiteral("lblHint"))->text(), tr_("reminder_limit_1"));
}

TEST_F(ToolPageTest, AFailingHandlerIsLoggedUnderItsToolsName)
{
    // The scripted error dialog must come up once, naming the handler as the tool's name plus
    // Click.
    dialogs.expect(Kind::Error, QStringLiteral("Called by:btnBrokenClick"));
    find<QPushButton>("btnBroken")->click();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(ErrorLog::ErrProc, QStringLiteral("btnBrokenClick"));
    // ErrorClass::ConvertError is logged under the class name EConvertError.
    EXPECT_EQ(ErrorLog::ErrClass, QStringLiteral("EConvertError"));
    // The page goes on working.
    find<QPushButton>("btnCalc")->click();
    EXPECT_EQ(page.calculated, 1);
}

TEST_F(ToolPageTest, CaptionsFollowTheLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a file into the temporary directory; a failed open ends only the lambda, since ASSERT
    // returns from the function it is in.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A language list and a German catalogue whose msgctxt entries are the catalogue keys used by
    // the page's captions.
    write("language.txt", "en\nde\n");
    write("de.po", "msgid \"\"\n"
                   "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                   "msgctxt \"rec_main\"\nmsgid \"Main\"\nmsgstr \"Start\"\n\n"
                   "msgctxt \"reminder_limits\"\nmsgid \"Limits\"\nmsgstr \"Grenzen\"\n\n"
                   "msgctxt \"reminder_limit_1\"\nmsgid \"New\"\nmsgstr \"Neu\"\n\n"
                   "msgctxt \"reminder_limit_2\"\nmsgid \"In progress\"\nmsgstr \"Laufend\"\n");
    // A fresh IniFile config is installed for the switch, and the previous one is put back once
    // English is applied again.
    auto previousConfig = Config::install(std::make_unique<IniFile>());

    ASSERT_TRUE(Language::apply(QStringLiteral("de"), dir.path()));
    // Captions are read into locals while German is active and compared only after English and the
    // old config are restored.
    const QString home = find<QPushButton>("btnHome99")->text();
    const QString group = qobject_cast<QGroupBox*>(page.input->parentWidget())->title();
    const QString hint = page.label(QStringLiteral("lblHint"))->text();
    // The addRow caption is the form layout's label for the input field inside the group box.
    const auto* inputCaption = qobject_cast<QLabel*>(
        page.input->parentWidget()->findChild<QFormLayout*>()->labelForField(page.input));
    const QString caption = inputCaption ? inputCaption->text() : QString();
    Language::apply(QStringLiteral("en"), dir.path());
    Config::install(std::move(previousConfig));

    EXPECT_EQ(home, "Start");
    EXPECT_EQ(group, "Grenzen");
    EXPECT_EQ(hint, "Neu");
    EXPECT_EQ(caption, "Laufend");
    // Back in English, Main's caption follows the language again.
    EXPECT_EQ(find<QPushButton>("btnHome99")->text(), "Main");
}

// A page of several tools: its tab control holds the groups each tab names, in their order,
// with the declared tools and the page's own controls in them.
TEST(ToolPageTabsTest, GroupsSitOnTheTabsThatNameThem)
{
    ScriptedDialogs dialogs;
    // A standalone test, not on the fixture, so it needs its own ScriptedDialogs.
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome98");
    d.tabsName = QStringLiteral("pages");
    // Each tab gives its widget's object name, its caption key and the groups it holds, in order.
    d.tabs = {
        {QStringLiteral("first"), QStringLiteral("rec_new"), {QStringLiteral("reminder_limit_1"), QStringLiteral("reminder_limit_2")}, 2},
        {QStringLiteral("second"), QStringLiteral("rec_all"), {QStringLiteral("reminder_limits")}, 1},
    };
    // btnOnSecond goes into the group on the second tab; btnUnder sits at the foot of
    // reminder_limit_2.
    d.tools = {
        PageTool::button(QStringLiteral("btnOnSecond"), QStringLiteral("rec_refresh")).inGroup(QStringLiteral("reminder_limits")),
        PageTool::button(QStringLiteral("btnUnder"), QStringLiteral("rec_new")).inGroup(QStringLiteral("reminder_limit_2")).atFoot(),
    };
    class TabbedPage : public ToolPage {
    public:
        explicit TabbedPage(ToolPageDecl decl) : ToolPage(std::move(decl))
        {
            input = new QLineEdit;
            // The row is added after the base constructor has placed btnUnder, yet it must end up
            // above it.
            addRow(QStringLiteral("reminder_limit_2"), QStringLiteral("rec_new"), input);
            onTool(QStringLiteral("btnOnSecond"), [this] { ++clicked; });
        }
        QLineEdit* input = nullptr;
        int clicked = 0;
    } page(d);
    page.show();

    QTabWidget* tabs = page.tabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->objectName(), QStringLiteral("pages"));
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), tr_("rec_new"));
    EXPECT_EQ(tabs->tabText(1), tr_("rec_all"));
    QWidget* first = tabs->widget(0);
    QWidget* second = tabs->widget(1);
    EXPECT_EQ(first->objectName(), QStringLiteral("first"));

    // The first tab's groups side by side in the order named, whatever is placed first.
    const auto groups = first->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0)->title(), tr_("reminder_limit_1"));
    EXPECT_EQ(groups.at(1)->title(), tr_("reminder_limit_2"));
    EXPECT_EQ(page.input->parentWidget(), groups.at(1));
    // A tool at the group's foot stands under the fields the page added after it was made.
    auto* under = page.findChild<QPushButton*>(QStringLiteral("btnUnder"));
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->parentWidget(), groups.at(1));
    page.resize(800, 500);
    // The first tab is made current and events are processed so its layout settles before geometry
    // is read.
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_LT(groups.at(0)->x(), groups.at(1)->x());
    EXPECT_EQ(groups.at(0)->y(), groups.at(1)->y());
    // The foot tool's top must be at or below the input's bottom edge. For example, with the input
    // at y 40 and height 20, the tool must be at 60 or more.
    EXPECT_GT(under->y(), page.input->y() + page.input->height() - 1);

    auto* button = page.findChild<QPushButton*>(QStringLiteral("btnOnSecond"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(second->isAncestorOf(button));
    button->click();
    EXPECT_EQ(page.clicked, 1);
    // Two groups on the first tab and one on the second make three.
    EXPECT_EQ(page.findChildren<QGroupBox*>().size(), 3);
}

} // namespace
