/*
 * Puts a thin layer between SQLite and its default VFS so that tests can make file access fail on
 * demand. While an Installed object exists, the layer is the default VFS: opening a database goes
 * through vOpen, which opens the real file and hands SQLite a wrapper whose methods check the
 * shared fault switches before forwarding. Sleeping is counted and not performed. The destructor
 * makes the original VFS the default again, so connections opened through the layer have to be
 * closed before then.
 */
#include "tests/engine/fault_vfs.h"

#include <cstring>
#include <sqlite3.h>

namespace faultvfs {
namespace {

Faults g_faults;
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

// Our file, with the real one right behind it in the same allocation.
struct File {
  // This must stay the first member: SQLite passes a pointer to it, and real() casts that pointer
  // back to File.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) {
  sqlite3_file* r = real(f);
  return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  if (g_faults.ioError) return SQLITE_IOERR_READ;
  return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  // The failure is reported before the real file is touched, so nothing of a refused write reaches
  // the disk.
  if (g_faults.diskFull) return SQLITE_FULL;
  return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) {
  if (g_faults.diskFull) return SQLITE_FULL;
  return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) {
  // Shared locks still pass, so reading works while any step up towards writing gets SQLITE_BUSY,
  // as if another connection held the lock.
  if (g_faults.lockHeld && level > SQLITE_LOCK_SHARED) return SQLITE_BUSY;
  return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
  return real(f)->pMethods->xFetch(real(f), off, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return real(f)->pMethods->xUnfetch(real(f), off, p); }

// Version 1 only: SQLite then never maps the file into memory, so every access is seen here.
const sqlite3_io_methods kMethods = {
    1,        xClose,   xRead,       xWrite,     xTruncate,  xSync,      xFileSize,   xLock,  xUnlock,
    xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
    xShmUnmap, xFetch,  xUnfetch,
};

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  // SQLite allocates szOsFile bytes for each file, and the constructor sizes that for both parts,
  // so the real file starts right after the wrapper.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  // Zeroing leaves the real file's method pointer null until the base VFS sets it, which is what
  // xClose tests for.
  std::memset(file->real, 0, static_cast<size_t>(g_base->szOsFile));
  // Only the main database is downgraded; journals and temporary files keep their flags. The
  // create flag has to go as well, since it is only valid together with read-write.
  if (g_faults.readOnly && (flags & SQLITE_OPEN_MAIN_DB)) {
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  int rc = g_base->xOpen(g_base, name, file->real, flags, outFlags);
  file->base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
  return rc;
}
int vDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_base->xFullPathname(g_base, name, n, out);
}
int vRandomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int vSleep(sqlite3_vfs*, int micros) {
  // Busy waits finish at once because no time is spent here; the total lets a test see how long
  // SQLite would have waited.
  g_faults.sleptMicros += micros;
  return micros;
}
int vCurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int vGetLastError(sqlite3_vfs*, int n, char* out) { return g_base->xGetLastError(g_base, n, out); }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }

}  // namespace

Installed::Installed() {
  // The lookup must come before the registration below, because a null name finds the current
  // default, which would then be this layer itself.
  g_base = sqlite3_vfs_find(nullptr);
  // The switches are global and outlive the object, so each installation has to clear what an
  // earlier one left behind.
  g_faults.diskFull = g_faults.ioError = g_faults.lockHeld = g_faults.readOnly = false;
  g_faults.sleptMicros = 0;
  std::memset(&g_vfs, 0, sizeof g_vfs);
  // SQLite looks at xCurrentTimeInt64 only from version 2 of the VFS structure onwards.
  g_vfs.iVersion = 2;
  g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_base->szOsFile;
  g_vfs.mxPathname = g_base->mxPathname;
  g_vfs.zName = "faulty";
  g_vfs.xOpen = vOpen;
  g_vfs.xDelete = vDelete;
  g_vfs.xAccess = vAccess;
  g_vfs.xFullPathname = vFullPathname;
  g_vfs.xRandomness = vRandomness;
  g_vfs.xSleep = vSleep;
  g_vfs.xCurrentTime = vCurrentTime;
  g_vfs.xGetLastError = vGetLastError;
  g_vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
  // The 1 makes this the default, so code that opens a database without naming a VFS goes through
  // it unchanged.
  sqlite3_vfs_register(&g_vfs, 1);
}

Installed::~Installed() {
  sqlite3_vfs_unregister(&g_vfs);
  sqlite3_vfs_register(g_base, 1);
}

// Changes made through this reference affect files that are already open, except readOnly, which
// is read only when a file is opened.
Faults& Installed::faults() { return g_faults; }

}  // namespace faultvfs
