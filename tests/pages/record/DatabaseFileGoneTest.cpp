// The database file taken from under a running program: renamed, moved to another folder,
// deleted, replaced by another file, made read-only, or closed to the user. A Save on a record page, ExecSQL and an
// export (each job opens a connection of its own by the file's name) tell plainly what became of
// which file, with no error dialog and nothing logged; nothing is written anywhere, no file is
// made at the old name, and the page keeps what the user typed, which a Save stores once the
// file is back.
#include "data/Connection.h"
#include "modules/documents/NotePage.h"
#include "modules/reports/SqlPage.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"
#include "support/Builders.h"
#include "support/LoggedInDatabase.h"
#include "support/UnprivilegedUser.h"
#include "support/UserInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

enum class FileHappened { Renamed, MovedAway, Deleted, Replaced, MadeReadOnly, MadeUnreadable };
enum class GoneAction { SaveNote, ExecSql, Export };

struct FileGoneCase {
    const char* name;
    FileHappened happened;
    GoneAction action;
};

void PrintTo(const FileGoneCase& c, std::ostream* out)
{
    *out << c.name;
}

const QString goneVan = QStringLiteral("Van");
const QString goneTyped = QStringLiteral("Typed while the file was gone");

class DatabaseFileGoneTest : public LoggedInDatabase, public ::testing::WithParamInterface<FileGoneCase> {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        Builders::addVehicle(conn(), {.idName = goneVan});
        Session::instance().setCurrentVehicle(goneVan);
    }
    void TearDown() override
    {
        m_page.reset();
        // The file back where it was, writable, for the fixture to close and remove.
        if (!m_elsewhere.isEmpty() && !QFileInfo::exists(db.path()))
            QFile::rename(m_elsewhere, db.path());
        QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::WriteOwner);
        LoggedInDatabase::TearDown();
    }

    template <class Page, class... Args>
    Page& open(Args&&... args)
    {
        auto page = std::make_unique<Page>(dm, std::forward<Args>(args)...);
        Page& shown = *page;
        shown.resize(1000, 760);
        shown.show();
        if (const auto* record = dynamic_cast<const RecordPage*>(&shown); record && record->decl().owner.vehicleBound())
            shown.filterByVehicle(Session::instance().currentVehicle());
        shown.rowClick();
        shown.prepare();
        m_page = std::move(page);
        return shown;
    }

    // Does to the file what the case says; returns the text that tells it.
    QString happen(FileHappened happened)
    {
        const QString old = QDir::toNativeSeparators(db.path());
        switch (happened) {
        case FileHappened::Renamed:
            m_elsewhere = QFileInfo(db.path()).dir().filePath(QStringLiteral("Trovadex tidied.db3"));
            EXPECT_TRUE(QFile::rename(db.path(), m_elsewhere));
            return tr_("dbfile_moved").arg(old, QDir::toNativeSeparators(m_elsewhere));
        case FileHappened::MovedAway:
            m_elsewhere = m_otherFolder.filePath(QStringLiteral("Trovadex.db3"));
            EXPECT_TRUE(QFile::rename(db.path(), m_elsewhere));
            return tr_("dbfile_moved").arg(old, QDir::toNativeSeparators(m_elsewhere));
        case FileHappened::Deleted:
            EXPECT_TRUE(QFile::remove(db.path()));
            return tr_("dbfile_deleted").arg(old);
        case FileHappened::Replaced:
            m_elsewhere = m_otherFolder.filePath(QStringLiteral("Trovadex.db3"));
            EXPECT_TRUE(QFile::rename(db.path(), m_elsewhere));
            EXPECT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), db.path()));
            QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::WriteOwner);
            return tr_("dbfile_replaced").arg(old);
        case FileHappened::MadeReadOnly:
            EXPECT_TRUE(QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            return tr_("dbfile_nowreadonly").arg(old);
        case FileHappened::MadeUnreadable:
            EXPECT_TRUE(QFile::setPermissions(db.path(), QFileDevice::Permissions()));
            return tr_("dbfile_nowunreadable").arg(old);
        }
        return QString();
    }

    // Puts the file back where it was, writable; false where it cannot be (deleted, replaced).
    bool putBack(FileHappened happened)
    {
        switch (happened) {
        case FileHappened::Renamed:
        case FileHappened::MovedAway:
            return QFile::rename(m_elsewhere, db.path());
        case FileHappened::MadeReadOnly:
        case FileHappened::MadeUnreadable:
            return QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::WriteOwner);
        case FileHappened::Deleted:
        case FileHappened::Replaced:
            return false;
        }
        return false;
    }

    // The goneTyped note in the file the program has open, whatever its name now.
    int typedNotes() { return count(QStringLiteral("SELECT COUNT(*) FROM NOTE WHERE NAME = ?"), {goneTyped}); }
    // The goneTyped note in the file at the name (the one put there in its place).
    int typedNotesAtTheName()
    {
        const Connection there(db.path(), Connection::Access::ReadOnly);
        return there.scalar(QStringLiteral("SELECT COUNT(*) FROM NOTE WHERE NAME = ?"), {goneTyped}).toInt();
    }

    QTemporaryDir m_otherFolder;
    QTemporaryDir m_exports;
    QString m_elsewhere;
    std::unique_ptr<QWidget> m_page;
};

TEST_P(DatabaseFileGoneTest, IsToldPlainlyAndNothingIsWrittenAnywhere)
{
    const FileGoneCase& c = GetParam();
    if (c.happened == FileHappened::MadeReadOnly || c.happened == FileHappened::MadeUnreadable) {
        // Root reads and writes a file closed to others all the same.
        RUN_AS_UNPRIVILEGED_USER();
    }
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    const QString target = m_exports.filePath(QStringLiteral("notes.xlsx"));
    std::function<void()> act;
    switch (c.action) {
    case GoneAction::SaveNote: {
        RecordPage& notes = open<NotePage>();
        UserInput::click(&notes, QStringLiteral("btnNewNote"));
        UserInput::type(&notes, QStringLiteral("dbnotename"), goneTyped);
        UserInput::type(&notes, QStringLiteral("dbnotedate"), QStringLiteral("2024-06-14"));
        act = [&notes] { UserInput::click(&notes, QStringLiteral("btnSaveNote")); };
        break;
    }
    case GoneAction::ExecSql: {
        SqlPage& sql = open<SqlPage>(windowJobs);
        sql.findChild<QPlainTextEdit*>(QStringLiteral("sqlcommand"))
            ->setPlainText(QStringLiteral("INSERT INTO NOTE (VEHICLEID, NAME) VALUES ('Van', '%1')").arg(goneTyped));
        act = [&sql] { UserInput::click(&sql, QStringLiteral("btnRunExecSQL")); };
        break;
    }
    case GoneAction::Export: {
        Builders::addNote(conn(), {.vehicle = goneVan, .name = QStringLiteral("Brakes squeal")});
        RecordPage& notes = open<NotePage>();
        dialogs.expectFile(Kind::SaveFile, target);
        act = [&notes] { UserInput::click(&notes, QStringLiteral("btnExport15")); };
        break;
    }
    }
    const int notesBefore = count(QStringLiteral("SELECT COUNT(*) FROM NOTE"));

    const QString told = happen(c.happened);
    // Reading a read-only file is no harm: the export goes through.
    const bool refused = !(c.happened == FileHappened::MadeReadOnly && c.action == GoneAction::Export);
    if (refused)
        dialogs.expect(Kind::Warning, told);
    else
        dialogs.expect(Kind::Information, Catalogue::english(QStringLiteral("msg_124")));
    act();

    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_FALSE(dialogs.shown().empty());
    for (const ScriptedDialogs::Shown& shown : dialogs.shown())
        EXPECT_FALSE(shown.text.contains(QStringLiteral("OOoopppsss"))) << shown.text.toStdString();
    if (refused) {
        EXPECT_EQ(dialogs.shown().back().caption, tr_("msg_7"));
    }
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize) << "nothing is logged";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOTE")), notesBefore);
    EXPECT_EQ(typedNotes(), 0);
    switch (c.happened) {
    case FileHappened::Renamed:
    case FileHappened::MovedAway:
    case FileHappened::Deleted:
        EXPECT_FALSE(QFileInfo::exists(db.path())) << "a file was made at the old name";
        break;
    case FileHappened::Replaced:
        EXPECT_EQ(typedNotesAtTheName(), 0);
        EXPECT_EQ(QFileInfo(db.path()).size(), QFileInfo(QStringLiteral(TROVADEX_DEFAULT_DB)).size());
        break;
    case FileHappened::MadeReadOnly:
    case FileHappened::MadeUnreadable:
        break;
    }
    EXPECT_EQ(QFileInfo::exists(target), !refused);

    if (c.action == GoneAction::SaveNote) {
        // The goneTyped note is still on the page; once the file is back, the same Save stores it.
        auto* page = dynamic_cast<RecordPage*>(m_page.get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("dbnotename"))->text(), goneTyped);
        EXPECT_TRUE(page->dataset().hasChanges());
        if (putBack(c.happened)) {
            m_elsewhere.clear();
            act();
            EXPECT_EQ(dialogs.pending(), 0u);
            EXPECT_EQ(typedNotes(), 1);
            EXPECT_EQ(typedNotesAtTheName(), 1);
        }
    }
}

std::string goneCaseName(const ::testing::TestParamInfo<FileGoneCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DatabaseFileGoneTest,
    ::testing::Values(FileGoneCase{"RenamedThenSave", FileHappened::Renamed, GoneAction::SaveNote},
                      FileGoneCase{"RenamedThenExecSql", FileHappened::Renamed, GoneAction::ExecSql},
                      FileGoneCase{"RenamedThenExport", FileHappened::Renamed, GoneAction::Export},
                      FileGoneCase{"MovedAwayThenSave", FileHappened::MovedAway, GoneAction::SaveNote},
                      FileGoneCase{"MovedAwayThenExecSql", FileHappened::MovedAway, GoneAction::ExecSql},
                      FileGoneCase{"DeletedThenSave", FileHappened::Deleted, GoneAction::SaveNote},
                      FileGoneCase{"DeletedThenExecSql", FileHappened::Deleted, GoneAction::ExecSql},
                      FileGoneCase{"DeletedThenExport", FileHappened::Deleted, GoneAction::Export},
                      FileGoneCase{"ReplacedThenSave", FileHappened::Replaced, GoneAction::SaveNote},
                      FileGoneCase{"ReplacedThenExecSql", FileHappened::Replaced, GoneAction::ExecSql},
                      FileGoneCase{"ReplacedThenExport", FileHappened::Replaced, GoneAction::Export},
                      FileGoneCase{"MadeReadOnlyThenSave", FileHappened::MadeReadOnly, GoneAction::SaveNote},
                      FileGoneCase{"MadeReadOnlyThenExecSql", FileHappened::MadeReadOnly, GoneAction::ExecSql},
                      FileGoneCase{"MadeReadOnlyThenExport", FileHappened::MadeReadOnly, GoneAction::Export},
                      FileGoneCase{"MadeUnreadableThenSave", FileHappened::MadeUnreadable, GoneAction::SaveNote},
                      FileGoneCase{"MadeUnreadableThenExecSql", FileHappened::MadeUnreadable, GoneAction::ExecSql},
                      FileGoneCase{"MadeUnreadableThenExport", FileHappened::MadeUnreadable, GoneAction::Export}),
    goneCaseName);

} // namespace
