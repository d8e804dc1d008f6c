#include "app/TrovadexApplication.h"
#include "data/AppError.h"
#include "shell/ErrorLog.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(TrovadexApplicationTest, AnExceptionThatReachesTheEventDeliveryIsLoggedAndStopsThere)
{
    QTemporaryDir dir;
    const QString saved = ErrorLog::fileName();
    ErrorLog::setFileName(dir.filePath(QStringLiteral("error.log")));

    QObject button;
    button.setObjectName(QStringLiteral("btnSaveFuel"));
    ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Error, QStringLiteral("Called by:btnSaveFuel"));
    bool handled = true;
    EXPECT_NO_THROW(handled = TrovadexApplication::deliverGuarded(&button, []() -> bool {
        throw AppError(QStringLiteral("EDatabaseError"), QStringLiteral("database is locked"));
    }));
    EXPECT_FALSE(handled);
    EXPECT_EQ(ErrorLog::ErrClass, QStringLiteral("EDatabaseError"));
    EXPECT_EQ(ErrorLog::ErrProc, QStringLiteral("btnSaveFuel"));
    EXPECT_TRUE(TrovadexApplication::deliverGuarded(&button, [] { return true; }));

    ErrorLog::setFileName(saved);
}
