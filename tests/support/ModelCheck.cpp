/*
 * Routes the warnings of Qt's model tester into the complaints of the current ModelCheck, and
 * passes every other message on to the handler that was installed before it.
 */
#include "support/ModelCheck.h"

#include <QAbstractItemModelTester>
#include <QtGlobal>

#include <cstring>

namespace {

QStringList* complaintsOfCurrent = nullptr;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (complaintsOfCurrent && context.category && std::strcmp(context.category, "qt.modeltest") == 0) {
        complaintsOfCurrent->append(message);
        return;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

ModelCheck::ModelCheck(QAbstractItemModel* model)
{
    complaintsOfCurrent = &m_complaints;
    // Installed before the tester is made, since the tester checks the model at once as it is
    // built.
    previous = qInstallMessageHandler(collect);
    m_tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

ModelCheck::~ModelCheck()
{
    // Destroyed while the handler still collects, then the earlier handler is put back.
    m_tester.reset();
    qInstallMessageHandler(previous);
    complaintsOfCurrent = nullptr;
}
