#include "rules/ReminderBand.h"
#include "data/Config.h"

ReminderBand::Limits ReminderBand::Limits::fromConfig()
{
    const Config& c = Config::instance();
    Limits limits;
    limits.green = c.read(ConfigKeys::LimitGreen);
    limits.yellow = c.read(ConfigKeys::LimitYellow);
    limits.red = c.read(ConfigKeys::LimitRed);
    limits.grey = c.read(ConfigKeys::LimitGrey);
    return limits;
}

ReminderBand::Band ReminderBand::of(double status, const Limits& limits)
{
    Band band = Green;
    if (status <= limits.yellow)
        band = Yellow;
    if (status <= limits.red)
        band = Red;
    if (status <= limits.grey)
        band = Grey;
    return band;
}

QColor ReminderBand::colour(Band band)
{
    switch (band) {
    case Yellow: return QColor(0xFF, 0xFF, 0x93);
    case Red: return QColor(0xFF, 0x62, 0x62);
    case Grey: return QColor(0xD4, 0xD4, 0xD4);
    case Green: break;
    }
    return QColor(0x9B, 0xE6, 0x8E);
}
