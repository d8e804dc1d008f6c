/*
 * Tests ScriptedDialogs, which puts itself in place of Dialogs::instance() while it lives and
 * restores the previous service when destroyed. It answers each dialog from its queue of
 * expectations in order and records every dialog shown with its caption and text. A dialog that
 * matches no expectation, or an expectation still pending at destruction, is reported as a
 * nonfatal failure.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ScriptedDialogsTest, AnswersInOrderAndRecordsWhatWasShown)
{
    ScriptedDialogs dialogs;
    // Each expectation is matched by a part of the dialog text, for example "sure to delete"
    // within "Are you sure to delete?". The expecting calls return the object, so they chain.
    dialogs.expect(Dialogs::Kind::Question, QStringLiteral("sure to delete"), Dialogs::Answer::Yes)
        .expectInput(QStringLiteral("new value"), QStringLiteral("Diesel"))
        .expectFile(Dialogs::Kind::SaveFile, QStringLiteral("/tmp/out.xls"))
        .expect(Dialogs::Kind::Information, QStringLiteral("saved"));

    EXPECT_EQ(&Dialogs::instance(), &dialogs);
    EXPECT_EQ(Dialogs::instance().question(QStringLiteral("Delete"), QStringLiteral("Are you sure to delete?")),
              Dialogs::Answer::Yes);
    EXPECT_EQ(Dialogs::instance().input(QStringLiteral("List"), QStringLiteral("Please give a new value!"), {}),
              QStringLiteral("Diesel"));
    EXPECT_EQ(Dialogs::instance().saveFile(QStringLiteral("Export"), QStringLiteral("/tmp"), QStringLiteral("*.xls")),
              QStringLiteral("/tmp/out.xls"));
    Dialogs::instance().information(QStringLiteral("Database"), QStringLiteral("Database path has been saved!"));

    // pending() counts expectations not yet used; zero shows all four were consumed in order.
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.shown().size(), 4u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Delete"));
    EXPECT_EQ(dialogs.shown()[3].text, QStringLiteral("Database path has been saved!"));
}

TEST(ScriptedDialogsTest, AnUnexpectedDialogFailsTheTestAndGetsTheCautiousAnswer)
{
    ScriptedDialogs dialogs;
    // It starts as Ok so the check below shows the call really chose Cancel.
    Dialogs::Answer answer = Dialogs::Answer::Ok;
    EXPECT_NONFATAL_FAILURE(
        answer = dialogs.question(QStringLiteral("Application"), QStringLiteral("Are you sure to quit?"),
                                  Dialogs::Answers(Dialogs::Answer::Yes) | Dialogs::Answer::No | Dialogs::Answer::Cancel),
        "Are you sure to quit?");
    // With nothing expected, the question is expected to get Cancel, the cautious choice among
    // Yes, No and Cancel.
    EXPECT_EQ(answer, Dialogs::Answer::Cancel);

    dialogs.expect(Dialogs::Kind::Warning, QStringLiteral("no right to save"));
    // The expected text "no right to save" is not found in "no right to delete", and the failure
    // message is expected to name the expected text.
    EXPECT_NONFATAL_FAILURE(dialogs.warning(QStringLiteral("Permission checking"),
                                            QStringLiteral("You have no right to delete!")),
                            "no right to save");
}

TEST(ScriptedDialogsTest, AnExpectedDialogThatNeverCameFailsTheTest)
{
    Dialogs* before = &Dialogs::instance();
    // The block ends before the expected dialog appears, so the destructor is expected to report
    // it.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.expect(Dialogs::Kind::Error, QStringLiteral("Database can not be found!"));
        },
        "was not shown");
    EXPECT_EQ(&Dialogs::instance(), before) << "the previous service is back";
}
