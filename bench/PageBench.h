#pragma once
// What the benches of record pages share: the page opened on a vehicle of a fleet file as
// the main window opens it, and its row click timed over the rows in turn.
#include <QString>

#include <vector>

class DataModule;
class RecordPage;

// Opens the file in the data module, then the page on the vehicle's rows (built before, as
// in the program), shown and painted.
void openOnVehicle(RecordPage& page, DataModule& dm, const QString& file, const QString& vehicle);
// Seconds of 4 x kRuns row clicks, each on the next row and painted; the first click, which
// warms the statements, is not counted.
std::vector<double> rowClickSeconds(RecordPage& page);
