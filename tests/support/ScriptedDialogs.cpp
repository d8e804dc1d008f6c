/*
 * Stands in for the program's dialogs in tests. The constructor puts it in front of the earlier
 * instance, and each expect call queues one expected dialog with its answer, reply or path. Every
 * dialog the code shows goes through take, which records it and checks it, in order, against the
 * front of the queue. A mismatch or an empty queue fails the test, and that dialog gets the most
 * cautious answer. Expectations still queued when it is destroyed fail the test.
 */
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const char* kindName(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Information: return "information";
    case Dialogs::Kind::Warning: return "warning";
    case Dialogs::Kind::Error: return "error";
    case Dialogs::Kind::Question: return "question";
    case Dialogs::Kind::Input: return "input";
    case Dialogs::Kind::MaskedInput: return "masked input";
    case Dialogs::Kind::OpenFile: return "open-file";
    case Dialogs::Kind::SaveFile: return "save-file";
    case Dialogs::Kind::Folder: return "folder";
    case Dialogs::Kind::Wait: return "wait";
    }
    return "?";
}

// The answer that does least: Cancel if offered, else No, else Ok. For Yes|No it is No.
Dialogs::Answer cautious(Dialogs::Answers buttons)
{
    if (buttons.testFlag(Dialogs::Answer::Cancel))
        return Dialogs::Answer::Cancel;
    if (buttons.testFlag(Dialogs::Answer::No))
        return Dialogs::Answer::No;
    return Dialogs::Answer::Ok;
}

} // namespace

ScriptedDialogs::ScriptedDialogs() : m_previous(Dialogs::setInstance(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    // Put back first, so the earlier instance answers dialogs again.
    Dialogs::setInstance(m_previous);
    for (const Expected& e : m_expected)
        ADD_FAILURE() << "expected " << kindName(e.kind) << " dialog was not shown: \""
                      << e.textContains.toStdString() << "\"";
}

ScriptedDialogs& ScriptedDialogs::expect(Kind kind, const QString& textContains, Answer answer)
{
    m_expected.push_back({kind, textContains, answer, std::nullopt, QString()});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInput(const QString& promptContains, std::optional<QString> reply)
{
    m_expected.push_back({Kind::Input, promptContains, Answer::Ok, std::move(reply), QString()});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::then(std::function<void()> answered)
{
    // Attaches to the last queued expectation and runs when that dialog is answered.
    if (m_expected.empty())
        ADD_FAILURE() << "then() without an expected dialog";
    else
        m_expected.back().answered = std::move(answered);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMaskedInput(const QString& promptContains, std::optional<QString> reply)
{
    m_expected.push_back({Kind::MaskedInput, promptContains, Answer::Ok, std::move(reply), QString()});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectFolder(const QString& path)
{
    m_expected.push_back({Kind::Folder, QString(), Answer::Ok, path, QString()});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectFile(Kind kind, const QString& path)
{
    m_expected.push_back({kind, QString(), Answer::Ok, path, QString()});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveFileAs(const QString& path, const QString& filter)
{
    m_expected.push_back({Kind::SaveFile, QString(), Answer::Ok, path, filter});
    return *this;
}

std::optional<ScriptedDialogs::Expected> ScriptedDialogs::take(Kind kind, const QString& caption,
                                                               const QString& text)
{
    // Every dialog is recorded, whether it was expected or not.
    m_shown.push_back({kind, caption, text});
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << " dialog \"" << caption.toStdString() << "\": "
                      << text.toStdString();
        return std::nullopt;
    }
    // The expectation is consumed even when it does not match, so the next dialog is checked
    // against the one after it.
    Expected e = m_expected.front();
    m_expected.pop_front();
    if (e.kind != kind || !text.contains(e.textContains)) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << " dialog \"" << caption.toStdString()
                      << "\": " << text.toStdString() << "\n  expected a " << kindName(e.kind)
                      << " dialog containing \"" << e.textContains.toStdString() << "\"";
        return std::nullopt;
    }
    // Runs before the answer goes back, while the code is still waiting on the dialog.
    if (e.answered)
        e.answered();
    return e;
}

Dialogs::Answer ScriptedDialogs::message(const QString& caption, const QString& text, Kind kind, Answers buttons)
{
    // A dialog given no buttons has only Ok.
    if (!buttons)
        buttons = Answer::Ok;
    const auto e = take(kind, caption, text);
    if (!e)
        return cautious(buttons);
    // For example, a Yes|No question scripted as Ok fails here and is answered No.
    if (!buttons.testFlag(e->answer)) {
        ADD_FAILURE() << "the scripted answer is not a button of the dialog: " << text.toStdString();
        return cautious(buttons);
    }
    return e->answer;
}

std::optional<QString> ScriptedDialogs::input(const QString& caption, const QString& prompt,
                                              const QString& defaultText)
{
    // The default text is recorded even when the dialog was not expected.
    m_inputDefaults.push_back(defaultText);
    const auto e = take(Kind::Input, caption, prompt);
    return e ? e->reply : std::nullopt;
}

std::optional<QString> ScriptedDialogs::maskedInput(const QString& caption, const QString& prompt)
{
    const auto e = take(Kind::MaskedInput, caption, prompt);
    return e ? e->reply : std::nullopt;
}

QString ScriptedDialogs::folder(const QString& caption, const QString& dir)
{
    // The folder offered is kept for the test to check.
    m_lastFileDir = dir;
    // File and folder dialogs have no text, so the caption is what an expectation's text is
    // matched against.
    const auto e = take(Kind::Folder, caption, caption);
    return e ? e->reply.value_or(QString()) : QString();
}

QString ScriptedDialogs::openFile(const QString& caption, const QString& dir, const QString& filter)
{
    m_lastFileDir = dir;
    m_lastFileFilter = filter;
    const auto e = take(Kind::OpenFile, caption, caption);
    return e ? e->reply.value_or(QString()) : QString();
}

QString ScriptedDialogs::saveFile(const QString& caption, const QString& dir, const QString& filter)
{
    m_lastFileDir = dir;
    m_lastFileFilter = filter;
    const auto e = take(Kind::SaveFile, caption, caption);
    return e ? e->reply.value_or(QString()) : QString();
}

QString ScriptedDialogs::saveFileAs(const QString& caption, const QString& dir, const QString& filter,
                                    QString& selectedFilter)
{
    m_lastFileDir = dir;
    m_lastFileFilter = filter;
    const auto e = take(Kind::SaveFile, caption, caption);
    if (!e)
        return QString();
    // The scripted file type must be one of the filters separated by ";;". selectedFilter changes
    // only when a file type was scripted.
    if (!e->filter.isEmpty()) {
        EXPECT_TRUE(filter.split(QStringLiteral(";;")).contains(e->filter))
            << "the file type " << e->filter.toStdString() << " is not offered in " << filter.toStdString();
        selectedFilter = e->filter;
    }
    return e->reply.value_or(QString());
}

bool ScriptedDialogs::waitUntil(const QString& caption, const QString& text, const std::function<bool()>& finished)
{
    const auto e = take(Kind::Wait, caption, text);
    // A wait scripted with Cancel returns at once, without waiting.
    if (!e || e->answer == Answer::Cancel)
        return false;
    if (m_onWait)
        m_onWait();
    // Processes events for up to 60000 ms, a minute, until finished returns true.
    if (!QTest::qWaitFor(finished, 60000)) {
        ADD_FAILURE() << "waited a minute in vain: " << text.toStdString();
        return false;
    }
    return true;
}
