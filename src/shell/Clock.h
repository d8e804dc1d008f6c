#pragma once
// The program's one clock. Pages, audit stamps and due colours ask it for "now" and
// "today"; rules take the day as a parameter instead. Tests fix it to a moment of their
// choosing and release it afterwards.
#include <QDate>
#include <QDateTime>

namespace Clock {

QDateTime now();
QDate today();

// Every later now()/today() answers from this moment until reset().
void setFixed(const QDateTime& moment);
void reset();
bool isFixed();

} // namespace Clock
