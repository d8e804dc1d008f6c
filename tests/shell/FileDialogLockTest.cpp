// A file dialog that lists the database's folder leaves the program's locks on the open
// database where they are: each file dialog of the program (and one that Qt opens by itself,
// under the application's guard) shows the folder in its detail view for a while, the process
// holds its locks on the file before, while and after, and another installation that opens
// and closes the file afterwards leaves the write-ahead log that this one still writes to.
#include "data/DataModule.h"
#include "shell/FileDialogGuard.h"
#include "shell/QtDialogs.h"
#include "support/DatabaseLocks.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct ListingDialog {
    const char* name;
    // Opens the dialog on `folder` and returns when it is closed.
    std::function<void(QtDialogs& dialogs, const QString& folder)> open;
    bool listsFiles;       // false: a folder dialog, which lists folders only
    bool underTheGuard;    // a dialog Qt opens by itself, fitted by the application's guard
};

void PrintTo(const ListingDialog& c, std::ostream* out)
{
    *out << c.name;
}

// What the test saw while the dialog showed.
struct WhileShown {
    bool shown = false;
    QString folder;
    bool locked = false;
    QString databaseType; // the Type column of the database's row
};

class FileDialogLockTest : public ::testing::TestWithParam<ListingDialog> {
protected:
    void SetUp() override
    {
        data.open(db.path());
        // A read as the window's first one: the connection holds its lock from now on.
        data.connection().scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    }

    // Shows the dialog for about a second in its detail view, then closes it.
    WhileShown showFor(const ListingDialog& c, const QString& folder)
    {
        WhileShown seen;
        QElapsedTimer since;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (!seen.shown) {
                seen.shown = true;
                dialog->setViewMode(QFileDialog::Detail);
                since.start();
                return;
            }
            if (since.elapsed() < 1000)
                return;
            seen.folder = dialog->directory().absolutePath();
            seen.locked = DatabaseLocks::held(db.path());
            if (auto* model = dialog->findChild<QFileSystemModel*>())
                seen.databaseType = model->index(db.path(), 2).data().toString();
            look.stop();
            dialog->reject();
        });
        look.start(50);
        QtDialogs dialogs;
        c.open(dialogs, folder);
        return seen;
    }

    TempDatabase db;
    DataModule data;
};

TEST_P(FileDialogLockTest, KeepsTheLocksOnTheOpenDatabase)
{
    const ListingDialog& c = GetParam();
    std::unique_ptr<FileDialogGuard> guard;
    if (c.underTheGuard) {
        guard = std::make_unique<FileDialogGuard>();
        qApp->installEventFilter(guard.get());
    }
    const QString folder = QFileInfo(db.path()).absolutePath();
    ASSERT_TRUE(DatabaseLocks::held(db.path())) << "the window's connection holds no lock on the file";

    const WhileShown seen = showFor(c, folder);
    guard.reset();

    ASSERT_TRUE(seen.shown) << "no file dialog showed";
    EXPECT_EQ(seen.folder, folder);
    EXPECT_TRUE(seen.locked) << "no lock while the dialog showed";
    if (c.listsFiles) {
        const QString byName = QMimeDatabase()
                                   .mimeTypeForFile(QFileInfo(db.path()).fileName(), QMimeDatabase::MatchExtension)
                                   .comment();
        EXPECT_FALSE(seen.databaseType.isEmpty()) << "the database's row is not listed";
        EXPECT_EQ(seen.databaseType, byName) << "the database's type is not named by its name";
    }
    EXPECT_TRUE(DatabaseLocks::held(db.path())) << "no lock after the dialog closed";

    // Another installation opens and closes the file: it sees this one and leaves the log.
    QString said;
    EXPECT_TRUE(DatabaseLocks::runInAnotherProcess(db.path(), QStringLiteral("SELECT count(*) FROM VEHICLE;"), &said))
        << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(db.path() + QStringLiteral("-wal")));
    EXPECT_TRUE(QFileInfo::exists(db.path() + QStringLiteral("-shm")));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FileDialogLockTest,
    ::testing::Values(
        ListingDialog{"Open",
                      [](QtDialogs& d, const QString& folder) {
                          d.openFile(QStringLiteral("Open"), folder, QStringLiteral("All files (*)"));
                      },
                      true, false},
        ListingDialog{"Save",
                      [](QtDialogs& d, const QString& folder) {
                          d.saveFile(QStringLiteral("Save"), folder, QStringLiteral("All files (*)"));
                      },
                      true, false},
        ListingDialog{"SaveAs",
                      [](QtDialogs& d, const QString& folder) {
                          QString type = QStringLiteral("Any (*)");
                          d.saveFileAs(QStringLiteral("Export"), folder, QStringLiteral("Any (*);;Text (*.txt)"), type);
                      },
                      true, false},
        ListingDialog{"Folder",
                      [](QtDialogs& d, const QString& folder) { d.folder(QStringLiteral("Folder"), folder); },
                      false, false},
        // As the print preview's export to PDF asks for its file.
        ListingDialog{"QtsOwnSaveDialog",
                      [](QtDialogs&, const QString& folder) {
                          QFileDialog::getSaveFileName(nullptr, QStringLiteral("Export to PDF"), folder);
                      },
                      true, true}),
    [](const ::testing::TestParamInfo<ListingDialog>& info) { return std::string(info.param.name); });

} // namespace
