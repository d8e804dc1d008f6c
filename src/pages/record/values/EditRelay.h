#pragma once
// Hands a signal that is known only by its meta method (a property's notify signal) on to a
// function: Qt connects such a signal to slots only.
#include <QObject>

#include <functional>

class EditRelay : public QObject {
    Q_OBJECT
public:
    EditRelay(std::function<void()> call, QObject* parent) : QObject(parent), m_call(std::move(call)) {}

public slots:
    void relay() { m_call(); }

private:
    std::function<void()> m_call;
};
