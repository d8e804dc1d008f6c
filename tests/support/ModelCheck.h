#pragma once
// Qt's item model tester on a model while a ModelCheck lives: every signal and answer of the
// model is checked against the rules of QAbstractItemModel, and what the tester finds wrong is
// collected (complaints) instead of ending the test run.
#include <QStringList>

#include <memory>

class QAbstractItemModel;
class QAbstractItemModelTester;

class ModelCheck {
public:
    explicit ModelCheck(QAbstractItemModel* model);
    ~ModelCheck();
    ModelCheck(const ModelCheck&) = delete;
    ModelCheck& operator=(const ModelCheck&) = delete;

    const QStringList& complaints() const { return m_complaints; }

private:
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QStringList m_complaints;
};
