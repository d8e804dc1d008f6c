#pragma once
// The backup's progress on the Administration page: the pages left, the page count and the
// share left, shown while a copy runs.
#include <QWidget>

class BackupRun;
class QLabel;

class BackupStatus : public QWidget {
    Q_OBJECT
public:
    BackupStatus(BackupRun& run, QWidget* parent = nullptr);

private:
    void showProgress(qint64 remaining, qint64 pageCount, int remainingPercent);

    QLabel* m_remaining = nullptr;
    QLabel* m_pageCount = nullptr;
    QLabel* m_remainingShare = nullptr;
};
