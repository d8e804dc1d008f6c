// Every action that reads a file the user chose (the SQL page's Open, Attach File of a document
// and of a vehicle's picture, a picture's Load on a record page, the DB Import's Load) tells a
// file that cannot be read (gone since it was chosen, a folder, a device such as /dev/zero, and
// for all but the import's Load, which reads a pipe behind its Cancel, a named pipe with no
// writer) plainly, naming the file and the reason, at once and without reading a byte: no crash
// dialog, no line in the error log, and the page as it was (the import's as after a cancelled
// choice of the file: no file named and no rows).
#include "data/JobRunner.h"
#include "exchange/ImportGrid.h"
#include "exchange/ImportPage.h"
#include "modules/documents/DocumentPage.h"
#include "modules/people/PeoplePage.h"
#include "modules/reports/SqlPage.h"
#include "modules/vehicles/PicturePage.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "support/Builders.h"
#include "support/EndlessSource.h"
#include "support/LoggedInDatabase.h"
#include "support/TestFiles.h"
#include "support/UserInput.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

class UnreadableFileTest;

struct ReadingAction {
    const char* name;
    const char* button;
    // Shows the page with something on it that a read would change.
    std::function<void(UnreadableFileTest&)> open;
    // What the page shows and keeps that a read would change.
    std::function<QString(UnreadableFileTest&)> state;
    // The state after a refused read; empty: the state before it.
    QString refusedState;
    // Whether it reads a named pipe (behind its Cancel; ImportPageTest has that reading).
    bool takesPipes = false;
};

struct UnreadableFile {
    enum class Make { Nothing, Folder, Pipe, Device };
    const char* name;
    const char* file;
    Make make;  // what is made under that name
    int error;  // the system's reason; 0: no regular file
};

void PrintTo(const ReadingAction& a, std::ostream* os)
{
    *os << a.name;
}
void PrintTo(const UnreadableFile& u, std::ostream* os)
{
    *os << u.name;
}

class UnreadableFileTest : public LoggedInDatabase,
                           public ::testing::WithParamInterface<std::tuple<ReadingAction, UnreadableFile>> {
public:
    using LoggedInDatabase::conn;
    using LoggedInDatabase::dialogs;
    using LoggedInDatabase::dm;

    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR2")});
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
    }
    void TearDown() override
    {
        page.reset();
        LoggedInDatabase::TearDown();
    }

    template <class Page>
    Page& show(std::unique_ptr<Page> built)
    {
        Page& p = *built;
        p.resize(1000, 760);
        p.show();
        page = std::move(built);
        return p;
    }
    // The main window's opening steps of a record page, then a click on the row.
    void openAt(RecordPage& p, qint64 id)
    {
        if (p.decl().owner.vehicleBound())
            p.filterByVehicle(Session::instance().currentVehicle());
        p.rowClick();
        p.prepare();
        UserInput::clickRow(p.grid(), id);
    }
    template <class W>
    W* widget(const char* name) const
    {
        W* w = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The stored file of the row: its path and whether it keeps bytes.
    QString storedFile(const char* table, const char* bytesColumn)
    {
        return scalar(QStringLiteral("SELECT COALESCE(PATH, '-') || '|' || (%1 IS NULL) FROM %2 WHERE ID = ?")
                          .arg(QLatin1String(bytesColumn), QLatin1String(table)),
                      {row})
            .toString();
    }
    QString recordState(const char* table, const char* bytesColumn)
    {
        return storedFile(table, bytesColumn) + u'|' +
               QString::number(dynamic_cast<RecordPage&>(*page).dataset().hasChanges());
    }

    QTemporaryDir folder;
    JobRunner jobs{dm};
    std::unique_ptr<QWidget> page;
    qint64 row = 0;
};

const ReadingAction readingActions[] = {
    {"SqlOpen", "btnOpenSQLCommand",
     [](UnreadableFileTest& t) {
         SqlPage& p = t.show(std::make_unique<SqlPage>(t.dm, t.jobs));
         p.setCommandFolder(t.folder.path());
         p.rowClick();
         p.prepare();
         // A command file opened before: the command and its name stay.
         const QString kept = t.folder.filePath(QStringLiteral("kept.sql"));
         TestFiles::writeAll(kept, "SELECT 2;");
         t.dialogs.expectFile(Dialogs::Kind::OpenFile, kept);
         UserInput::click(t.page.get(), QStringLiteral("btnOpenSQLCommand"));
     },
     [](UnreadableFileTest& t) {
         return t.widget<QPlainTextEdit>("sqlcommand")->toPlainText() + u'|' + t.widget<QLabel>("sqlcom")->text() +
                u'|' + QString::number(t.widget<QPushButton>("btnSaveSQLCommand")->isEnabled());
     },
     {}},
    {"DocumentAttach", "btnAttachDocumentFile",
     [](UnreadableFileTest& t) {
         t.row = Builders::addDocument(t.conn(), {.vehicle = QStringLiteral("CAR1")});
         t.openAt(t.show(std::make_unique<DocumentPage>(t.dm)), t.row);
     },
     [](UnreadableFileTest& t) { return t.recordState("DOCUMENT", "FILE"); }, {}},
    {"VehiclePictureAttach", "btnAttachPictureFile",
     [](UnreadableFileTest& t) {
         t.row = Builders::addPicture(t.conn(), {.vehicle = QStringLiteral("CAR2")});
         PicturePage& p = t.show(std::make_unique<PicturePage>(t.dm));
         p.LoadLists();
         // The vehicle page's row is the tab's vehicle.
         Dataset& vehicles = t.dm.dataset(QStringLiteral("tblVehicle"));
         if (!vehicles.isOpen())
             vehicles.open();
         vehicles.setCurrentRow(vehicles.find(QStringLiteral("IDNAME"), QStringLiteral("CAR2")));
         UserInput::clickRow(p.grid(), t.row);
     },
     [](UnreadableFileTest& t) { return t.recordState("PICTURE", "PICTURE"); }, {}},
    {"PictureLoad", "lblchangepeoplepic",
     [](UnreadableFileTest& t) {
         t.row = Builders::insertRow(t.conn(), "PEOPLE", {{"FULLNAME", "Anna Berg"}, {"ACTIVE", 1}});
         PeoplePage& p = t.show(std::make_unique<PeoplePage>(t.dm));
         t.openAt(p, t.row);
         p.showTab(1);
     },
     [](UnreadableFileTest& t) {
         return QString::number(dynamic_cast<RecordPage&>(*t.page).dataset().hasChanges()) + u'|' +
                QString::number(t.widget<QPushButton>("btnSavePeople")->isEnabled());
     },
     {}},
    {"ImportLoad", "btnPart1",
     [](UnreadableFileTest& t) {
         ImportPage& p = t.show(std::make_unique<ImportPage>(t.dm, t.jobs, t.folder.path()));
         p.filterByVehicle(QStringLiteral("CAR1"));
         p.prepare();
         // A file loaded before.
         t.dialogs.expectFile(Dialogs::Kind::OpenFile, QStringLiteral(TROVADEX_FIXTURES "/import/quillmark-fuel.qmf"))
             .expect(Dialogs::Kind::Information, QStringLiteral("successfully loaded"));
         UserInput::click(t.page.get(), QStringLiteral("btnPart1"));
     },
     [](UnreadableFileTest& t) {
         auto& p = dynamic_cast<ImportPage&>(*t.page);
         return QString::number(p.grid()->rowCount()) + u'|' + t.widget<QLineEdit>("importdbpath")->text() + u'|' +
                QString::number(t.widget<QPushButton>("btnT1")->isEnabled());
     },
     QStringLiteral("0||0"), true},
};

using Make = UnreadableFile::Make;
const UnreadableFile unreadableFiles[] = {
    {"Gone", "gone.txt", Make::Nothing, ENOENT},
    {"Folder", "folder.txt", Make::Folder, EISDIR},
    {"PipeWithoutWriter", "pipe.txt", Make::Pipe, 0},
    {"ZeroDevice", "zero.txt", Make::Device, 0},
};

// Each action with each file, but a pipe for the action that reads one.
std::vector<std::tuple<ReadingAction, UnreadableFile>> refusedReadings()
{
    std::vector<std::tuple<ReadingAction, UnreadableFile>> cases;
    for (const ReadingAction& action : readingActions)
        for (const UnreadableFile& file : unreadableFiles)
            if (!(action.takesPipes && file.make == Make::Pipe))
                cases.emplace_back(action, file);
    return cases;
}

TEST_P(UnreadableFileTest, IsToldPlainlyByNameAndReasonAndNothingIsLogged)
{
    const auto& [action, unreadable] = GetParam();
    action.open(*this);
    ASSERT_EQ(dialogs.pending(), 0u);
    ASSERT_TRUE(widget<QPushButton>(action.button)->isEnabled());
    const QString before = action.state(*this);
    const QString path = folder.filePath(QString::fromLatin1(unreadable.file));
    if (unreadable.make == Make::Folder) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(unreadable.file)));
    }
    // A pipe's late writer sends a command, a name, a picture's bytes: whatever an action that
    // reads it after all would take in place of its refusal.
    std::optional<EndlessSource> endless;
    if (unreadable.make == Make::Pipe || unreadable.make == Make::Device) {
        endless.emplace(unreadable.make == Make::Pipe ? EndlessSource::Kind::PipeWithoutWriter
                                                      : EndlessSource::Kind::ZeroDevice,
                        path, "SELECT 3;");
        ASSERT_TRUE(endless->made());
    }
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    ErrorLog::ErrProc.clear();
    const std::size_t shown = dialogs.shown().size();
    const QString reason = unreadable.error != 0 ? qt_error_string(unreadable.error)
                                                 : QStringLiteral("it is not a regular file, but a pipe, a device or a socket");
    const QString told =
        QStringLiteral("The file \"%1\" could not be read: %2").arg(QDir::toNativeSeparators(path), reason);

    dialogs.expectFile(Kind::OpenFile, path).expect(Kind::Error, told);
    UserInput::click(page.get(), QString::fromLatin1(action.button));
    const bool pipeWasRead = endless && endless->lateWriterSent();
    endless.reset();

    EXPECT_FALSE(pipeWasRead) << "the action waited on the pipe";
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.shown().size(), shown + 2) << dialogs.shown().back().text.toStdString();
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Application"));
    EXPECT_EQ(dialogs.shown().back().text, told);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    EXPECT_EQ(action.state(*this), action.refusedState.isEmpty() ? before : action.refusedState);
}

INSTANTIATE_TEST_SUITE_P(Actions, UnreadableFileTest, ::testing::ValuesIn(refusedReadings()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
