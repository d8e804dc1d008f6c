/*
 * A row of three labels driven only by BackupRun's signals. It starts hidden, and runningChanged
 * shows or hides it. Each progressed signal rewrites the pages still to copy, the page count and
 * the remaining share.
 */
#include "settings/BackupStatus.h"

#include "settings/BackupRun.h"
#include "strings/Catalogue.h"

#include <QHBoxLayout>
#include <QLabel>

BackupStatus::BackupStatus(BackupRun& run, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backupstatus"));
    auto* status = new QHBoxLayout(this);
    status->setContentsMargins(0, 0, 0, 0);
    m_remaining = new QLabel(this);
    m_remaining->setObjectName(QStringLiteral("lbremaining"));
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("lbpagecount"));
    m_remainingShare = new QLabel(this);
    m_remainingShare->setObjectName(QStringLiteral("lbbackup"));
    status->addWidget(m_remaining);
    status->addWidget(m_pageCount);
    status->addWidget(m_remainingShare);
    status->addStretch(1);
    hide();
    // The signal's bool goes straight to setVisible: true shows the row, false hides it.
    connect(&run, &BackupRun::runningChanged, this, &QWidget::setVisible);
    connect(&run, &BackupRun::progressed, this, &BackupStatus::showProgress);
}

void BackupStatus::showProgress(qint64 remaining, qint64 pageCount, int remainingPercent)
{
    // For example, progressed(700, 1000, 70) sets texts ending in ": 700", ": 1000" and ": 70 %".
    m_remaining->setText(tr_("msg_250") + QStringLiteral(": ") + QString::number(remaining));
    m_pageCount->setText(tr_("msg_251") + QStringLiteral(": ") + QString::number(pageCount));
    m_remainingShare->setText(tr_("msg_252") + QStringLiteral(": ") + QString::number(remainingPercent)
                              + QStringLiteral(" %"));
}
