#pragma once
// The colour band of a reminder row, on the vehicle's Reminders tab and on the Main page's
// reminder list: green, then yellow at or below LimitYellow, red at or below LimitRed, grey
// at or below LimitGrey, the last band that holds winning. LimitGreen is kept with the others
// in the configuration but sets no band. The colours of the bands and the configured limits
// belong to the grids that paint them (pages/record/ReminderRowColour).

class ReminderBand {
public:
    enum Band { Green, Yellow, Red, Grey };

    struct Limits {
        double green = 100;
        double yellow = 75;
        double red = 25;
        double grey = 0;
    };

    static Band of(double status, const Limits& limits);
};
