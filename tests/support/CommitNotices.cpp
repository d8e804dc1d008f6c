#include "support/CommitNotices.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace CommitNotices {

void deliver()
{
    // A listener's refresh may commit again; a few turns let that settle too.
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace CommitNotices
