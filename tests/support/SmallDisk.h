#pragma once
// A small disk of its own for a test that needs to fill one: the test runs again in a child
// process of this test program that has a private mount table (as root, or in a user
// namespace where the system allows one), with a small tmpfs mounted at a temporary folder.
// The real system's file systems are never touched.
//
//   TEST(FullDisk, ...) {
//       RUN_ON_SMALL_DISK(4096); // the test program ends the test here with the child's result
//       const QString disk = SmallDisk::folder(); // a tmpfs of 4096 KiB, empty
//       ...
//   }
#include <QString>

namespace SmallDisk {

struct Run {
    bool unavailable = false; // no private mount table can be made here (the output says why)
    int exitCode = -1;
    QString output; // what the child printed
};

// In the test program: runs the current test in a child process with the small disk.
Run runThisTest(int sizeKiB);

// In the child: true, and the folder where the small disk is mounted.
bool inChild();
QString folder();

// Fills the disk up with one file until no byte more fits; returns its path.
QString fill(const QString& diskFolder);

// Mounts the disk again read-only: no one, root included, creates or changes a file on it
// (the system says "Read-only file system"). False when the system refused.
bool makeReadOnly(const QString& diskFolder);

} // namespace SmallDisk

// In a test's body: in the test program, runs the test again in a child with a small disk of
// this size and ends the test with the child's result (skipped where no small disk can be made
// here); in the child, the test goes on.
#define RUN_ON_SMALL_DISK(sizeKiB)                                                                 \
    if (!SmallDisk::inChild()) {                                                                   \
        const SmallDisk::Run smallDiskRun = SmallDisk::runThisTest(sizeKiB);                       \
        if (smallDiskRun.unavailable)                                                              \
            GTEST_SKIP() << smallDiskRun.output.toStdString();                                     \
        EXPECT_EQ(smallDiskRun.exitCode, 0) << smallDiskRun.output.toStdString();                  \
        return;                                                                                    \
    }
