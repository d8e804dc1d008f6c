#pragma once
// How far a database backup is, from the copy's report after each step: the pages still to
// copy and the source's page count. The share still to copy is shown in whole percent, halves
// rounded to the even neighbour; the progress bar shows the share already copied.
namespace BackupProgress {

struct Shown {
    int remainingPercent = 0; // the share still to copy, 0 to 100
    int bar = 100;            // the share already copied: 100 - remainingPercent
};

// A page count of 0 (nothing to copy) shows everything copied.
Shown of(long long remaining, long long pageCount);

} // namespace BackupProgress
