/* A disk that fails on purpose, for the fault-injection test: loaded into the real game with
 * LD_PRELOAD, it makes the C library's file calls fail for paths that contain ICEFLOE_FAULT_PATH.
 * It sits below everything that touches files (the engine's own reads and writes, and SQLCipher's),
 * so the game meets the faults exactly as it would meet a failing disk.
 *
 *   ICEFLOE_FAULT=read-eio     reads fail with EIO once ICEFLOE_FAULT_AFTER bytes came through
 *   ICEFLOE_FAULT=write-eio    writes fail with EIO once ICEFLOE_FAULT_AFTER bytes went through
 *   ICEFLOE_FAULT=enospc       writes fail with ENOSPC once ICEFLOE_FAULT_AFTER bytes went through
 *   ICEFLOE_FAULT=readonly     opening for writing, creating, renaming, linking, removing: EROFS
 *   ICEFLOE_FAULT=path-eio     every look at the path (stat, lstat, open) fails with EIO, as on a
 *                              drive that answers nothing but I/O errors
 *
 * The byte count is per open file. Every fault is also counted in the file named by
 * ICEFLOE_FAULT_LOG (one line a fault), so a test can tell that the fault was met. */
#define _GNU_SOURCE
/* dlsym hands back functions as object pointers, as POSIX allows. */
#pragma GCC diagnostic ignored "-Wpedantic"
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum Kind { NONE, READ_EIO, WRITE_EIO, ENOSPC_FULL, READONLY, PATH_EIO };

#define MAX_FDS 4096
static long long transferred[MAX_FDS];
static unsigned char matched[MAX_FDS];
static enum Kind kind = NONE;
static const char* pattern = NULL;
static long long after = 0;
static int configured = 0;

static void Configure(void) {
    if (configured) return;
    configured = 1;
    const char* k = getenv("ICEFLOE_FAULT");
    pattern = getenv("ICEFLOE_FAULT_PATH");
    const char* a = getenv("ICEFLOE_FAULT_AFTER");
    after = a ? atoll(a) : 0;
    if (!k || !pattern || !*pattern) return;
    if (strcmp(k, "read-eio") == 0)
        kind = READ_EIO;
    else if (strcmp(k, "write-eio") == 0)
        kind = WRITE_EIO;
    else if (strcmp(k, "enospc") == 0)
        kind = ENOSPC_FULL;
    else if (strcmp(k, "readonly") == 0)
        kind = READONLY;
    else if (strcmp(k, "path-eio") == 0)
        kind = PATH_EIO;
}

static int Matches(const char* path) {
    Configure();
    return kind != NONE && path && strstr(path, pattern) != NULL;
}

#define REAL(name, type)     \
    static type real_##name; \
    if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

static void Note(const char* what) {
    const char* log = getenv("ICEFLOE_FAULT_LOG");
    if (!log) return;
    typedef int (*open_t)(const char*, int, ...);
    typedef ssize_t (*write_t)(int, const void*, size_t);
    REAL(open, open_t);
    REAL(write, write_t);
    const int fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[64];
    const int n = snprintf(line, sizeof line, "%s\n", what);
    if (n > 0) (void)!real_write(fd, line, (size_t)n);
    close(fd);
}

static int WritesRefused(int flags) {
    return kind == READONLY && ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0);
}

static int Unreadable(const char* path) {
    if (!Matches(path) || kind != PATH_EIO) return 0;
    Note("path-eio");
    errno = EIO;
    return 1;
}

static int Opened(int fd, const char* path) {
    if (fd >= 0 && fd < MAX_FDS) {
        matched[fd] = (unsigned char)Matches(path);
        transferred[fd] = 0;
    }
    return fd;
}

#define OPEN_MODE(flags, mode)             \
    mode_t mode = 0;                       \
    if ((flags) & (O_CREAT | O_TMPFILE)) { \
        va_list ap;                        \
        va_start(ap, flags);               \
        mode = (mode_t)va_arg(ap, int);    \
        va_end(ap);                        \
    }

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);

int open(const char* path, int flags, ...) {
    OPEN_MODE(flags, mode);
    REAL(open, open_fn);
    if (Matches(path) && WritesRefused(flags)) {
        Note("readonly open");
        errno = EROFS;
        return -1;
    }
    if (Unreadable(path)) return -1;
    return Opened(real_open(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
    OPEN_MODE(flags, mode);
    REAL(open64, open_fn);
    if (Matches(path) && WritesRefused(flags)) {
        Note("readonly open");
        errno = EROFS;
        return -1;
    }
    if (Unreadable(path)) return -1;
    return Opened(real_open64(path, flags, mode), path);
}

int openat(int dir, const char* path, int flags, ...) {
    OPEN_MODE(flags, mode);
    REAL(openat, openat_fn);
    if (Matches(path) && WritesRefused(flags)) {
        Note("readonly open");
        errno = EROFS;
        return -1;
    }
    if (Unreadable(path)) return -1;
    return Opened(real_openat(dir, path, flags, mode), path);
}

int openat64(int dir, const char* path, int flags, ...) {
    OPEN_MODE(flags, mode);
    REAL(openat64, openat_fn);
    if (Matches(path) && WritesRefused(flags)) {
        Note("readonly open");
        errno = EROFS;
        return -1;
    }
    if (Unreadable(path)) return -1;
    return Opened(real_openat64(dir, path, flags, mode), path);
}

/* Streams (the C++ library's file streams among them) open their files inside the C library, out of
 * reach; their descriptors are marked here instead. */
static FILE* OpenedStream(FILE* f, const char* path, const char* mode) {
    if (f) Opened(fileno(f), path);
    (void)mode;
    return f;
}

static int StreamWritesRefused(const char* path, const char* mode) {
    return Matches(path) && kind == READONLY && mode &&
           (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
}

FILE* fopen(const char* path, const char* mode) {
    typedef FILE* (*fn)(const char*, const char*);
    REAL(fopen, fn);
    if (StreamWritesRefused(path, mode)) {
        Note("readonly open");
        errno = EROFS;
        return NULL;
    }
    return OpenedStream(real_fopen(path, mode), path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    typedef FILE* (*fn)(const char*, const char*);
    REAL(fopen64, fn);
    if (StreamWritesRefused(path, mode)) {
        Note("readonly open");
        errno = EROFS;
        return NULL;
    }
    return OpenedStream(real_fopen64(path, mode), path, mode);
}

int fclose(FILE* f) {
    typedef int (*fn)(FILE*);
    REAL(fclose, fn);
    const int fd = f ? fileno(f) : -1;
    if (fd >= 0 && fd < MAX_FDS) matched[fd] = 0;
    return real_fclose(f);
}

int close(int fd) {
    typedef int (*close_fn)(int);
    REAL(close, close_fn);
    if (fd >= 0 && fd < MAX_FDS) matched[fd] = 0;
    return real_close(fd);
}

/* How many of `count` bytes may go through before the fault; -1 when it strikes now. */
static ssize_t Allowed(int fd, size_t count, enum Kind wanted) {
    if (fd < 0 || fd >= MAX_FDS || !matched[fd] || kind != wanted) return (ssize_t)count;
    const long long left = after - transferred[fd];
    if (left <= 0) return -1;
    return (ssize_t)((long long)count < left ? (long long)count : left);
}

static ssize_t Transfer(int fd, size_t count, enum Kind wanted, ssize_t (*op)(size_t), int error,
                        const char* what) {
    const ssize_t allowed = Allowed(fd, count, wanted);
    if (allowed < 0 || (count > 0 && allowed == 0)) {
        Note(what);
        errno = error;
        return -1;
    }
    const ssize_t n = op((size_t)allowed);
    if (n > 0 && fd >= 0 && fd < MAX_FDS) transferred[fd] += n;
    return n;
}

typedef ssize_t (*read_fn)(int, void*, size_t);
typedef ssize_t (*pread_fn)(int, void*, size_t, off_t);
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef ssize_t (*pwrite_fn)(int, const void*, size_t, off_t);

/* The write faults count both the plain and the positioned calls; so do the read faults. */
static __thread int op_fd;
static __thread void* op_buf;
static __thread const void* op_cbuf;
static __thread off_t op_offset;

static ssize_t DoRead(size_t n) {
    REAL(read, read_fn);
    return real_read(op_fd, op_buf, n);
}
static ssize_t DoPread(size_t n) {
    REAL(pread, pread_fn);
    return real_pread(op_fd, op_buf, n, op_offset);
}
static ssize_t DoPread64(size_t n) {
    REAL(pread64, pread_fn);
    return real_pread64(op_fd, op_buf, n, op_offset);
}
static ssize_t DoWrite(size_t n) {
    REAL(write, write_fn);
    return real_write(op_fd, op_cbuf, n);
}
static ssize_t DoPwrite(size_t n) {
    REAL(pwrite, pwrite_fn);
    return real_pwrite(op_fd, op_cbuf, n, op_offset);
}
static ssize_t DoPwrite64(size_t n) {
    REAL(pwrite64, pwrite_fn);
    return real_pwrite64(op_fd, op_cbuf, n, op_offset);
}

ssize_t read(int fd, void* buf, size_t count) {
    op_fd = fd, op_buf = buf;
    return Transfer(fd, count, READ_EIO, DoRead, EIO, "read-eio");
}
ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
    op_fd = fd, op_buf = buf, op_offset = offset;
    return Transfer(fd, count, READ_EIO, DoPread, EIO, "read-eio");
}
ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
    op_fd = fd, op_buf = buf, op_offset = offset;
    return Transfer(fd, count, READ_EIO, DoPread64, EIO, "read-eio");
}

static ssize_t WriteFault(int fd, size_t count, ssize_t (*op)(size_t)) {
    Configure();
    if (kind == ENOSPC_FULL) return Transfer(fd, count, ENOSPC_FULL, op, ENOSPC, "enospc");
    return Transfer(fd, count, WRITE_EIO, op, EIO, "write-eio");
}
ssize_t write(int fd, const void* buf, size_t count) {
    op_fd = fd, op_cbuf = buf;
    return WriteFault(fd, count, DoWrite);
}
ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    op_fd = fd, op_cbuf = buf, op_offset = offset;
    return WriteFault(fd, count, DoPwrite);
}
ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
    op_fd = fd, op_cbuf = buf, op_offset = offset;
    return WriteFault(fd, count, DoPwrite64);
}

/* A read-only folder: nothing in it is created, renamed or removed. */
static int RefusedChange(const char* a, const char* b) {
    Configure();
    if (kind != READONLY || !(Matches(a) || Matches(b))) return 0;
    Note("readonly change");
    errno = EROFS;
    return 1;
}

int rename(const char* from, const char* to) {
    typedef int (*fn)(const char*, const char*);
    REAL(rename, fn);
    return RefusedChange(from, to) ? -1 : real_rename(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    typedef int (*fn)(int, const char*, int, const char*);
    REAL(renameat, fn);
    return RefusedChange(from, to) ? -1 : real_renameat(fromDir, from, toDir, to);
}
int unlink(const char* path) {
    typedef int (*fn)(const char*);
    REAL(unlink, fn);
    return RefusedChange(path, NULL) ? -1 : real_unlink(path);
}
int unlinkat(int dir, const char* path, int flags) {
    typedef int (*fn)(int, const char*, int);
    REAL(unlinkat, fn);
    return RefusedChange(path, NULL) ? -1 : real_unlinkat(dir, path, flags);
}
int remove(const char* path) {
    typedef int (*fn)(const char*);
    REAL(remove, fn);
    return RefusedChange(path, NULL) ? -1 : real_remove(path);
}
int link(const char* from, const char* to) {
    typedef int (*fn)(const char*, const char*);
    REAL(link, fn);
    return RefusedChange(from, to) ? -1 : real_link(from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    typedef int (*fn)(int, const char*, int, const char*, int);
    REAL(linkat, fn);
    return RefusedChange(from, to) ? -1 : real_linkat(fromDir, from, toDir, to, flags);
}

/* The stat family, for a drive that answers nothing. */
typedef int (*stat_fn)(const char*, struct stat*);
typedef int (*stat64_fn)(const char*, struct stat64*);
typedef int (*fstatat_fn)(int, const char*, struct stat*, int);
typedef int (*fstatat64_fn)(int, const char*, struct stat64*, int);
int stat(const char* path, struct stat* st) {
    REAL(stat, stat_fn);
    return Unreadable(path) ? -1 : real_stat(path, st);
}
int lstat(const char* path, struct stat* st) {
    REAL(lstat, stat_fn);
    return Unreadable(path) ? -1 : real_lstat(path, st);
}
int stat64(const char* path, struct stat64* st) {
    REAL(stat64, stat64_fn);
    return Unreadable(path) ? -1 : real_stat64(path, st);
}
int lstat64(const char* path, struct stat64* st) {
    REAL(lstat64, stat64_fn);
    return Unreadable(path) ? -1 : real_lstat64(path, st);
}
int fstatat(int dir, const char* path, struct stat* st, int flags) {
    REAL(fstatat, fstatat_fn);
    return Unreadable(path) ? -1 : real_fstatat(dir, path, st, flags);
}
int fstatat64(int dir, const char* path, struct stat64* st, int flags) {
    REAL(fstatat64, fstatat64_fn);
    return Unreadable(path) ? -1 : real_fstatat64(dir, path, st, flags);
}

int mkdir(const char* path, mode_t mode) {
    typedef int (*fn)(const char*, mode_t);
    REAL(mkdir, fn);
    return RefusedChange(path, NULL) ? -1 : real_mkdir(path, mode);
}
