// For the whole test run: a dialog that a test did not script fails that test instead of
// waiting for a user who is not there, and the error log goes to a temporary folder instead
// of the working directory. Tests that expect dialogs install their own ScriptedDialogs,
// which stands in front of this one while it lives.
#include "shell/ErrorLog.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

class QuietEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_logDir = std::make_unique<QTemporaryDir>();
        m_savedLog = ErrorLog::fileName();
        if (m_logDir->isValid())
            ErrorLog::setFileName(m_logDir->filePath(QStringLiteral("error.log")));
    }
    void TearDown() override
    {
        ErrorLog::setFileName(m_savedLog);
        m_logDir.reset();
        m_dialogs.reset();
    }

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_logDir;
    QString m_savedLog;
};

[[maybe_unused]] ::testing::Environment* const quietEnvironment =
    ::testing::AddGlobalTestEnvironment(new QuietEnvironment); // gtest owns it

} // namespace
