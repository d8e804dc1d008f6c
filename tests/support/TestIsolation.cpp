// Several tests run in one process (one process a suite): a test that leaves the program's
// shared state behind fails, by name, and the state is put back for the next test. Shared
// state is the clock, the session and the windows on the screen.
#include "shell/Clock.h"
#include "shell/Session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace {

class TestIsolation : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (Clock::isFixed()) {
            ADD_FAILURE() << "the test left the clock fixed";
            Clock::reset();
        }
        Session& session = Session::instance();
        if (session.loggedIn() || !session.currentUser().isEmpty()) {
            ADD_FAILURE() << "the test left a user logged in: " << session.currentUser().toStdString();
            session.reset();
        }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                ADD_FAILURE() << "the test left a window open: " << w->metaObject()->className() << " "
                              << w->objectName().toStdString();
                w->close();
            }
        }
    }
};

[[maybe_unused]] const bool isolationListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestIsolation); // gtest owns it
    return true;
}();

} // namespace
