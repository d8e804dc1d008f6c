/*
 * Wraps SQLite's default file system in one that passes every call through, failing reads, writes,
 * truncations or syncs on demand. A single process-wide plan holds the path prefix and the failure
 * kind; FailingDisk::fail sets it, and failureOf checks it from any connection's thread before
 * each I/O call. Each opened file is a FailingFile header followed by the real file system's own
 * file object in the same block. The constructor captures the default file system first, registers
 * the wrapper as the default, and the destructor puts the original back.
 */
#include "support/FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {
namespace failingdisk {

// What fails now, on which files; read by the connections' threads.
struct Plan {
    // Guards prefix and failure. failures is atomic so failures() can read it without the lock.
    std::mutex mutex;
    std::string prefix;
    FailingDisk::Failure failure = FailingDisk::Failure::None;
    std::atomic<int> failures{0};
};

Plan& plan()
{
    // Built on first use and shared by every object and thread.
    static Plan p;
    return p;
}

// The file as SQLite names it: its full path, links resolved (a file that does not exist yet by
// its folder's).
std::string fullName(const QString& path)
{
    const QFileInfo file(path);
    // canonicalFilePath is empty for a file not yet made, e.g. a journal. Its resolved folder plus
    // its name still matches the prefix of its database, whose "-journal" and "-wal" files share
    // that path.
    QString name = file.canonicalFilePath();
    if (name.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        // When the folder is missing too, the absolute path is used unresolved.
        name = folder.isEmpty() ? file.absoluteFilePath() : QDir(folder).filePath(file.fileName());
    }
    return QFile::encodeName(name).toStdString();
}

// One file opened through the failing file system: the real file follows it in the same block.
struct FailingFile {
    sqlite3_file base;
    char* name; // owned; null for a temporary file without a name
    // this + 1 points just past the header, into the space that szOsFile reserves for the real
    // file object.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_vfs* realVfs()
{
    // Captured once. The constructor calls this before registering the wrapper as the default, so
    // later calls still find the real file system.
    static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    return real;
}

// The error the call of this kind gives on the file now, or SQLITE_OK.
int failureOf(sqlite3_file* file, FailingDisk::Failure kind, int error)
{
    const char* name = reinterpret_cast<FailingFile*>(file)->name;
    // Files without a name (temporary ones) never fail.
    if (!name)
        return SQLITE_OK;
    Plan& p = plan();
    const std::lock_guard lock(p.mutex);
    // Memory fails reads and writes alike; a full disk, writes.
    const bool memory = p.failure == FailingDisk::Failure::Memory &&
                        (kind == FailingDisk::Failure::Read || kind == FailingDisk::Failure::Write);
    const bool full = p.failure == FailingDisk::Failure::Full && kind == FailingDisk::Failure::Write;
    // A plan of Full gives SQLITE_FULL for a write or truncate, but lets a Read pass. An empty
    // prefix (after heal) or a name outside the prefix always passes.
    if ((p.failure != kind && !memory && !full) || p.prefix.empty() ||
        std::strncmp(name, p.prefix.c_str(), p.prefix.size()) != 0)
        return SQLITE_OK;
    // Counted only when an error is returned.
    ++p.failures;
    return memory ? SQLITE_IOERR_NOMEM : full ? SQLITE_FULL : error;
}

FailingFile* failing(sqlite3_file* file)
{
    return reinterpret_cast<FailingFile*>(file);
}

int closeFile(sqlite3_file* file)
{
    FailingFile* f = failing(file);
    // The real file is closed only if its open gave it methods.
    const int closed = f->real()->pMethods ? f->real()->pMethods->xClose(f->real()) : SQLITE_OK;
    std::free(f->name);
    f->name = nullptr;
    return closed;
}

int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int error = failureOf(file, FailingDisk::Failure::Read, SQLITE_IOERR_READ))
        return error;
    return failing(file)->real()->pMethods->xRead(failing(file)->real(), buffer, amount, offset);
}

int writeFile(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int error = failureOf(file, FailingDisk::Failure::Write, SQLITE_IOERR_WRITE))
        return error;
    return failing(file)->real()->pMethods->xWrite(failing(file)->real(), buffer, amount, offset);
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int error = failureOf(file, FailingDisk::Failure::Write, SQLITE_IOERR_TRUNCATE))
        return error;
    return failing(file)->real()->pMethods->xTruncate(failing(file)->real(), size);
}

int syncFile(sqlite3_file* file, int flags)
{
    if (const int error = failureOf(file, FailingDisk::Failure::Sync, SQLITE_IOERR_FSYNC))
        return error;
    return failing(file)->real()->pMethods->xSync(failing(file)->real(), flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return failing(file)->real()->pMethods->xFileSize(failing(file)->real(), size);
}

int lockFile(sqlite3_file* file, int level)
{
    return failing(file)->real()->pMethods->xLock(failing(file)->real(), level);
}

int unlockFile(sqlite3_file* file, int level)
{
    return failing(file)->real()->pMethods->xUnlock(failing(file)->real(), level);
}

int checkReservedLock(sqlite3_file* file, int* held)
{
    return failing(file)->real()->pMethods->xCheckReservedLock(failing(file)->real(), held);
}

int fileControl(sqlite3_file* file, int op, void* argument)
{
    return failing(file)->real()->pMethods->xFileControl(failing(file)->real(), op, argument);
}

int sectorSize(sqlite3_file* file)
{
    return failing(file)->real()->pMethods->xSectorSize(failing(file)->real());
}

int deviceCharacteristics(sqlite3_file* file)
{
    return failing(file)->real()->pMethods->xDeviceCharacteristics(failing(file)->real());
}

int shmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** mapped)
{
    return failing(file)->real()->pMethods->xShmMap(failing(file)->real(), page, pageSize, extend, mapped);
}

int shmLock(sqlite3_file* file, int offset, int n, int flags)
{
    return failing(file)->real()->pMethods->xShmLock(failing(file)->real(), offset, n, flags);
}

void shmBarrier(sqlite3_file* file)
{
    failing(file)->real()->pMethods->xShmBarrier(failing(file)->real());
}

int shmUnmap(sqlite3_file* file, int deleteFlag)
{
    return failing(file)->real()->pMethods->xShmUnmap(failing(file)->real(), deleteFlag);
}

// No memory map while reads may fail: every read goes through readFile.
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** mapped)
{
    // A null mapping with SQLITE_OK makes SQLite read through xRead instead, where the planned
    // read failure then happens.
    if (failureOf(file, FailingDisk::Failure::Read, SQLITE_IOERR_READ) != SQLITE_OK) {
        *mapped = nullptr;
        return SQLITE_OK;
    }
    return failing(file)->real()->pMethods->xFetch(failing(file)->real(), offset, amount, mapped);
}

int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* mapped)
{
    return failing(file)->real()->pMethods->xUnfetch(failing(file)->real(), offset, mapped);
}

// Version 3 enables the shared-memory and fetch entries, listed in the struct's field order.
const sqlite3_io_methods failingMethods = {
    3,          closeFile,   readFile, writeFile,  truncateFile, syncFile, fileSize,
    lockFile,   unlockFile,  checkReservedLock,    fileControl,  sectorSize, deviceCharacteristics,
    shmMap,     shmLock,     shmBarrier,           shmUnmap,     fetch,      unfetch,
};

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    FailingFile* f = failing(file);
    // Left null until the real open succeeds, so SQLite does not close a file that failed to open.
    f->base.pMethods = nullptr;
    // Copied because failureOf reads the name for the file's whole life, and closeFile frees it.
    f->name = name ? strdup(name) : nullptr;
    const int opened = realVfs()->xOpen(realVfs(), name, f->real(), flags, outFlags);
    // A real open that leaves no methods is treated as failed, and its result code is passed on.
    if (opened != SQLITE_OK || !f->real()->pMethods) {
        std::free(f->name);
        f->name = nullptr;
        return opened;
    }
    f->base.pMethods = &failingMethods;
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs*, const char* name, int syncFolder)
{
    return realVfs()->xDelete(realVfs(), name, syncFolder);
}

int fileAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return realVfs()->xAccess(realVfs(), name, flags, result);
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return realVfs()->xFullPathname(realVfs(), name, size, out);
}

void* dlOpen(sqlite3_vfs*, const char* name)
{
    return realVfs()->xDlOpen(realVfs(), name);
}

void dlError(sqlite3_vfs*, int size, char* message)
{
    realVfs()->xDlError(realVfs(), size, message);
}

void (*dlSym(sqlite3_vfs*, void* library, const char* symbol))(void)
{
    return realVfs()->xDlSym(realVfs(), library, symbol);
}

void dlClose(sqlite3_vfs*, void* library)
{
    realVfs()->xDlClose(realVfs(), library);
}

int randomness(sqlite3_vfs*, int size, char* out)
{
    return realVfs()->xRandomness(realVfs(), size, out);
}

int sleepFor(sqlite3_vfs*, int microseconds)
{
    return realVfs()->xSleep(realVfs(), microseconds);
}

int currentTime(sqlite3_vfs*, double* now)
{
    return realVfs()->xCurrentTime(realVfs(), now);
}

int lastError(sqlite3_vfs*, int size, char* message)
{
    return realVfs()->xGetLastError(realVfs(), size, message);
}

int currentTime64(sqlite3_vfs*, sqlite3_int64* now)
{
    return realVfs()->xCurrentTimeInt64(realVfs(), now);
}

// Made once, never freed: files opened through it may outlive an object of the class.
sqlite3_vfs* failingVfs()
{
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v{};
        // Version 2 provides up to xCurrentTimeInt64, all of which are forwarded.
        v.iVersion = 2;
        // Room for the header plus the real file object, e.g. a 16-byte header and a 120-byte real
        // object reserve 136 bytes.
        v.szOsFile = int(sizeof(FailingFile)) + realVfs()->szOsFile;
        v.mxPathname = realVfs()->mxPathname;
        v.zName = "trovadex-failing-disk";
        v.xOpen = openFile;
        v.xDelete = deleteFile;
        v.xAccess = fileAccess;
        v.xFullPathname = fullPathname;
        v.xDlOpen = dlOpen;
        v.xDlError = dlError;
        v.xDlSym = dlSym;
        v.xDlClose = dlClose;
        v.xRandomness = randomness;
        v.xSleep = sleepFor;
        v.xCurrentTime = currentTime;
        v.xGetLastError = lastError;
        v.xCurrentTimeInt64 = currentTime64;
        return v;
    }();
    return &vfs;
}

} // namespace failingdisk
} // namespace

using namespace failingdisk;

FailingDisk::FailingDisk()
{
    // Captures the real default before this object replaces it.
    realVfs();
    // Resets the count and clears any plan an earlier object left behind.
    plan().failures = 0;
    heal();
    // Registered as the default, so only connections opened from now on go through it.
    sqlite3_vfs_register(failingVfs(), 1);
}

FailingDisk::~FailingDisk()
{
    heal();
    sqlite3_vfs_unregister(failingVfs());
    // Makes the real file system the default again.
    sqlite3_vfs_register(realVfs(), 1);
}

void FailingDisk::fail(const QString& path, Failure failure)
{
    Plan& p = plan();
    const std::lock_guard lock(p.mutex);
    // An empty path gives an empty prefix, which failureOf treats as "fail nothing".
    p.prefix = path.isEmpty() ? std::string() : fullName(path);
    p.failure = failure;
}

int FailingDisk::failures() const
{
    return plan().failures.load();
}
