/*
 * Keeps one DisplayFormats for the whole process in a function-local static that current() reads
 * and setCurrent() replaces.
 */
#include "data/DisplayFormats.h"

#include <QLocale>

namespace {

DisplayFormats& inForce()
{
    static DisplayFormats formats;
    return formats;
}

} // namespace

QChar DisplayFormats::systemDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    // An empty locale decimal point falls back to '.'.
    return point.isEmpty() ? QChar(u'.') : point.front();
}

const DisplayFormats& DisplayFormats::current()
{
    return inForce();
}

void DisplayFormats::setCurrent(const DisplayFormats& formats)
{
    inForce() = formats;
}
