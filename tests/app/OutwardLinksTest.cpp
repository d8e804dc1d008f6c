// Every link that leads out of the program (the update window's "Visit homepage", the Online
// Data page's Web login and Register, the query maker's Submit command, which writes a mail) is
// handed to the desktop; where no program takes it, the user is told plainly which address
// could not be opened: no crash dialog, no line in the error log, never nothing at all.
#include "data/JobRunner.h"
#include "exchange/OnlineDataPage.h"
#include "exchange/UpdateDialog.h"
#include "modules/reports/QueryMakerPage.h"
#include "shell/ErrorLog.h"
#include "support/DesktopRecorder.h"
#include "support/LoggedInDatabase.h"
#include "support/UserInput.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class OutwardLinkTest;

struct OutwardLink {
    const char* name;
    // Shows the window that holds the link.
    std::function<std::unique_ptr<QWidget>(OutwardLinkTest&)> make;
    const char* link;    // a label shown as a link, or a button
    const char* address; // handed to the desktop (a mail's subject and text besides)
};

void PrintTo(const OutwardLink& l, std::ostream* os)
{
    *os << l.name;
}

class OutwardLinkTest : public LoggedInDatabase, public ::testing::WithParamInterface<OutwardLink> {
public:
    using LoggedInDatabase::dm;

    void TearDown() override
    {
        window.reset();
        LoggedInDatabase::TearDown();
    }

    // A click on the text of a label shown as a link, or on a button.
    void follow(const char* name)
    {
        const QString objectName = QString::fromLatin1(name);
        if (auto* label = window->findChild<QLabel*>(objectName)) {
            const int textWidth = label->fontMetrics().horizontalAdvance(QTextDocumentFragment::fromHtml(label->text()).toPlainText());
            const QPoint onText(label->contentsRect().left() + textWidth / 2, label->contentsRect().center().y());
            QTest::mouseClick(label, Qt::LeftButton, {}, onText);
            return;
        }
        UserInput::click(window.get(), objectName);
    }

    JobRunner jobs{dm};
    std::unique_ptr<QWidget> window;
};

const OutwardLink links[] = {
    {"VisitHomepage",
     [](OutwardLinkTest&) -> std::unique_ptr<QWidget> {
         return std::make_unique<UpdateDialog>(nullptr, QStringLiteral("https://trovadex.example/home"));
     },
     "lbopensite", "https://trovadex.example/home"},
    {"WebLogin",
     [](OutwardLinkTest& t) -> std::unique_ptr<QWidget> {
         return std::make_unique<OnlineDataPage>(t.dm, t.jobs, QStringLiteral("https://online.example/"));
     },
     "lbOnlineLogin", "https://online.example/online/login.php"},
    {"Register",
     [](OutwardLinkTest& t) -> std::unique_ptr<QWidget> {
         return std::make_unique<OnlineDataPage>(t.dm, t.jobs, QStringLiteral("https://online.example/"));
     },
     "lbOnlineRegister", "https://online.example/online/register.php"},
    {"SubmitCommand",
     [](OutwardLinkTest& t) -> std::unique_ptr<QWidget> {
         auto page = std::make_unique<QueryMakerPage>(t.dm, t.jobs, QStringLiteral("support@trovadex.example"));
         page->prepare();
         // A command is submitted once its test has read it.
         page->findChild<QPlainTextEdit*>(QStringLiteral("reportsql"))->setPlainText(QStringLiteral("SELECT 1"));
         UserInput::click(page.get(), QStringLiteral("btnTestQuery"));
         return page;
     },
     "btnSubmitQuery", "mailto:support@trovadex.example"},
};

TEST_P(OutwardLinkTest, ThatNoProgramTakesIsToldPlainlyByItsAddress)
{
    const OutwardLink& link = GetParam();
    window = link.make(*this);
    window->resize(1000, 760);
    window->show();
    DesktopRecorder noProgram(false);
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    ErrorLog::ErrProc.clear();
    const QString told = QStringLiteral("The address %1 could not be opened: no program to open it is set up on this computer.")
                             .arg(QLatin1String(link.address));

    dialogs.expect(Kind::Warning, told);
    follow(link.link);

    ASSERT_EQ(noProgram.opened.size(), 1);
    EXPECT_EQ(noProgram.opened.first().adjusted(QUrl::RemoveQuery), QUrl(QString::fromLatin1(link.address)));
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().caption, QStringLiteral("Application"));
    EXPECT_EQ(dialogs.shown().front().text, told);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);

    // Where a program takes it, nothing is said.
    noProgram.takes = true;
    follow(link.link);
    EXPECT_EQ(noProgram.opened.size(), 2);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Links, OutwardLinkTest, ::testing::ValuesIn(links),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
