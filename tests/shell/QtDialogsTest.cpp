// The program's own dialogs (the Qt ones, not the scripted ones of the other tests) are wide
// enough for their titles: the input boxes of a new user and of a password change, a message
// and the wait message, each opened and measured as it shows, then closed.
// Its file dialogs give back what the user chose in them.
#include "shell/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TitledDialog {
    const char* name;
    const char* caption;
    std::function<void(QtDialogs& dialogs, const QString& caption)> open;
};

void PrintTo(const TitledDialog& c, std::ostream* out)
{
    *out << c.name;
}

class QtDialogsTitleTest : public ::testing::TestWithParam<TitledDialog> {};

TEST_P(QtDialogsTitleTest, TheDialogIsWideEnoughForItsTitle)
{
    const TitledDialog& c = GetParam();
    const QString caption = QString::fromUtf8(c.caption);
    QString title;
    int width = 0;
    int needed = 0;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        width = dialog->width();
        needed = QtDialogs::titleWidth(title, dialog->font());
        dialog->done(QDialog::Rejected);
    });
    look.start(0);
    QtDialogs dialogs;
    c.open(dialogs, caption);
    ASSERT_EQ(title, caption) << "no dialog showed";
    EXPECT_GE(width, needed);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, QtDialogsTitleTest,
    ::testing::Values(
        TitledDialog{"NewUser", "User Management",
                     [](QtDialogs& d, const QString& caption) { d.input(caption, QStringLiteral("Please give a new username!"), QString()); }},
        TitledDialog{"PasswordChange", "Password Change",
                     [](QtDialogs& d, const QString& caption) { d.maskedInput(caption, QStringLiteral("Please give a new password!")); }},
        TitledDialog{"Message", "Passwortänderung fehlgeschlagen",
                     [](QtDialogs& d, const QString& caption) {
                         d.message(caption, QStringLiteral("Failed!"), Dialogs::Kind::Warning, Dialogs::Answer::Ok);
                     }},
        TitledDialog{"Wait", "Another installation upgrades the database",
                     [](QtDialogs& d, const QString& caption) { d.waitUntil(caption, QStringLiteral("Waiting"), [] { return false; }); }}),
    [](const ::testing::TestParamInfo<TitledDialog>& info) { return std::string(info.param.name); });

struct FileChoice {
    const char* name;
    // Opens the dialog in the folder and returns what it gave back.
    std::function<QString(QtDialogs& dialogs, const QDir& folder, QString& chosenFilter)> open;
    // What the user does in the dialog before accepting it.
    std::function<void(QFileDialog& dialog, const QDir& folder)> choose;
    const char* expected;       // the path given back, within the folder ("" for the folder)
    const char* expectedFilter; // the filter given back, where the dialog offers a choice
};

void PrintTo(const FileChoice& c, std::ostream* out)
{
    *out << c.name;
}

// Types the name into the dialog's name field, as the user does.
void typeName(QFileDialog& dialog, const QString& name)
{
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setText(name);
}

class QtDialogsChoiceTest : public ::testing::TestWithParam<FileChoice> {};

// Each file dialog gives back what the user chose in it: the file, the name filled in from a
// file path given as its start, the type chosen, the folder.
TEST_P(QtDialogsChoiceTest, GivesBackWhatTheUserChose)
{
    const FileChoice& c = GetParam();
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QFile file(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(folder.mkdir(QStringLiteral("sub")));
    bool shown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        look.stop();
        c.choose(*dialog, folder);
        static_cast<QDialog*>(dialog)->accept(); // as its button does
    });
    look.start(20);
    QtDialogs dialogs;
    QString chosenFilter = QStringLiteral("Any (*)");
    const QString chosen = c.open(dialogs, folder, chosenFilter);
    ASSERT_TRUE(shown) << "no file dialog showed";
    EXPECT_EQ(QDir::cleanPath(chosen), QDir::cleanPath(folder.filePath(QString::fromUtf8(c.expected))));
    if (c.expectedFilter) {
        EXPECT_EQ(chosenFilter, QString::fromUtf8(c.expectedFilter));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, QtDialogsChoiceTest,
    ::testing::Values(
        FileChoice{"OpenAFile",
                   [](QtDialogs& d, const QDir& folder, QString&) {
                       return d.openFile(QStringLiteral("Open"), folder.path(), QStringLiteral("Text (*.txt)"));
                   },
                   [](QFileDialog& dialog, const QDir&) { typeName(dialog, QStringLiteral("notes.txt")); },
                   "notes.txt", nullptr},
        FileChoice{"SaveUnderTheNameGiven",
                   [](QtDialogs& d, const QDir& folder, QString&) {
                       return d.saveFile(QStringLiteral("Save"), folder.filePath(QStringLiteral("report.txt")),
                                         QStringLiteral("Text (*.txt)"));
                   },
                   [](QFileDialog& dialog, const QDir& folder) {
                       EXPECT_EQ(dialog.directory().absolutePath(), folder.absolutePath());
                   },
                   "report.txt", nullptr},
        FileChoice{"SaveAsAnotherType",
                   [](QtDialogs& d, const QDir& folder, QString& chosenFilter) {
                       return d.saveFileAs(QStringLiteral("Export"), folder.path(),
                                           QStringLiteral("Text (*.txt);;Any (*)"), chosenFilter);
                   },
                   [](QFileDialog& dialog, const QDir&) {
                       EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Any (*)"));
                       dialog.selectNameFilter(QStringLiteral("Text (*.txt)"));
                       typeName(dialog, QStringLiteral("list.txt"));
                   },
                   "list.txt", "Text (*.txt)"},
        FileChoice{"AFolder",
                   [](QtDialogs& d, const QDir& folder, QString&) { return d.folder(QStringLiteral("Folder"), folder.path()); },
                   [](QFileDialog& dialog, const QDir& folder) { dialog.setDirectory(folder.filePath(QStringLiteral("sub"))); },
                   "sub", nullptr}),
    [](const ::testing::TestParamInfo<FileChoice>& info) { return std::string(info.param.name); });

// The room for a title grows with it and is more than the title's own text.
TEST(QtDialogsTitleWidthTest, ALongerTitleNeedsMoreRoomThanItsText)
{
    const QFont font = QApplication::font();
    const int shortTitle = QtDialogs::titleWidth(QStringLiteral("Database"), font);
    const int longTitle = QtDialogs::titleWidth(QStringLiteral("Database backup and restore"), font);
    EXPECT_GT(longTitle, shortTitle);
    QFont bold(font);
    bold.setBold(true);
    EXPECT_GT(shortTitle, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Database")) + 4 * QFontMetrics(bold).height());
}

} // namespace
