// The program's own dialogs (the Qt ones, not the scripted ones of the other tests) are wide
// enough for their titles: the input boxes of a new user and of a password change, a message
// and the wait message, each opened and measured as it shows, then closed.
#include "shell/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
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
