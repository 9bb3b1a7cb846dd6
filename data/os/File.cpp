/*
 * Wraps a POSIX descriptor with positioned reads and writes and open-file-description byte-range
 * locks. open and create take a non-blocking lock on the share-mode byte before filling the File,
 * so an open File holds that lock until close drops it with the descriptor. Moves hand the
 * descriptor over and leave the source at -1. Reads and writes first pass through the test hooks
 * kept in two function-local slots.
 */
#include "data/os/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

namespace drav::data {
namespace {

WriteFault& faultSlot() {
    static WriteFault f;
    return f;
}

ReadProbe& probeSlot() {
    static ReadProbe p;
    return p;
}

// The waiting form blocks until the range is free. The other fails at once.
int lockCmd(bool wait) {
    return wait ? F_OFD_SETLKW : F_OFD_SETLK;
}

// Returns 0 or the errno, and retries EINTR, which a signal can cause during a wait. l_pid must be
// 0 for OFD lock commands.
int setLock(int fd, short type, uint64_t offset, uint64_t length, bool wait) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    for (;;) {
        if (fcntl(fd, lockCmd(wait), &fl) == 0) return 0;
        if (errno == EINTR) continue;
        return errno;
    }
}

bool isConflict(int err) {
    return err == EAGAIN || err == EACCES;
}

// Whether another open file holds any lock on the byte.
bool lockedByOthers(int fd, uint64_t offset) {
    // Asking about an exclusive lock makes a shared or exclusive lock held elsewhere show up,
    // while this descriptor's own locks are never reported. A failing fcntl counts as not locked.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Opens the descriptor read-write whenever the file allows it, since an
// exclusive byte-range lock needs write access; read-only tables are kept
// read-only by refusing writes here.
Status openFd(const std::string& path, bool readOnly, int flags, int& fd, bool& writable) {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | flags, 0666);
    writable = fd >= 0;
    // Only a permission or read-only-filesystem refusal of a read-only request falls back to
    // O_RDONLY. writable then stays false, and every other failure is reported.
    if (fd < 0 && readOnly && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT) return Status::notFound(path, err);
        return Status::ioError(path, err, "cannot open");
    }
    return Status::ok();
}

}  // namespace

// Swaps in the new hook and returns the previous one, so a test can restore it. An empty function
// turns the hook off.
WriteFault setWriteFault(WriteFault fault) {
    return std::exchange(faultSlot(), std::move(fault));
}

ReadProbe setReadProbe(ReadProbe probe) {
    return std::exchange(probeSlot(), std::move(probe));
}

File::~File() {
    close();
}

File::File(File&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path)),
      m_readOnly(other.m_readOnly),
      m_share(other.m_share) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_readOnly = other.m_readOnly;
        m_share = other.m_share;
    }
    return *this;
}

Status File::open(const std::string& path, Share share, bool readOnly, File& out) {
    out.close();
    int fd;
    bool writable;
    if (Status s = openFd(path, readOnly, 0, fd, writable); !s) return s;
    bool exclusive = share == Share::Exclusive;
    // Non-blocking. A write lock here is refused while any other open holds the byte, and a read
    // lock only while someone holds it exclusively.
    int err = setLock(fd, (exclusive && writable) ? F_WRLCK : F_RDLCK, kShareModeOffset, 1, false);
    // A file this user may only read cannot carry an exclusive lock: its
    // exclusive open holds a shared lock on the share-mode byte, refused
    // while anybody else has the file open, and a shared lock on the byte
    // after it, by which every shared open learns that it is held.
    if (!err && exclusive && !writable) {
        // The shared lock just taken is this open's own and is not seen, so any lock reported
        // belongs to another open.
        if (lockedByOthers(fd, kShareModeOffset))
            err = EAGAIN;
        else
            err = setLock(fd, F_RDLCK, kShareModeOffset + 1, 1, false);
    }
    // Shared locks on byte 2^32 coexist, so a shared open learns of a read-only exclusive holder
    // only from byte 2^32 + 1.
    if (!err && !exclusive && lockedByOthers(fd, kShareModeOffset + 1)) err = EAGAIN;
    // Closing the descriptor also releases any lock it took, so a refused open leaves no lock
    // behind and out stays closed.
    if (err) {
        ::close(fd);
        if (isConflict(err)) return Status::busy(path, "sharing violation");
        return Status::ioError(path, err, "cannot lock");
    }
    out.m_fd = fd;
    out.m_path = path;
    out.m_readOnly = readOnly;
    out.m_share = share;
    return Status::ok();
}

Status File::create(const std::string& path, Share share, File& out) {
    out.close();
    int fd;
    bool writable;
    if (Status s = openFd(path, false, O_CREAT, fd, writable); !s) return s;
    // Empty the file only once nobody else has it open.
    int err = setLock(fd, F_WRLCK, kShareModeOffset, 1, false);
    if (err) {
        ::close(fd);
        if (isConflict(err)) return Status::busy(path, "sharing violation");
        return Status::ioError(path, err, "cannot lock");
    }
    if (::ftruncate(fd, 0) != 0) {
        err = errno;
        ::close(fd);
        return Status::ioError(path, err, "cannot create");
    }
    // Re-locking the same byte as shared converts the exclusive lock in place, letting later
    // shared opens in. An exclusive create keeps the write lock.
    if (share == Share::Shared) setLock(fd, F_RDLCK, kShareModeOffset, 1, false);
    out.m_fd = fd;
    out.m_path = path;
    out.m_readOnly = false;
    out.m_share = share;
    return Status::ok();
}

Status File::read(uint64_t offset, void* buffer, size_t n, size_t* got) const {
    if (probeSlot()) probeSlot()(m_path, offset, n);
    size_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < n) {
        ssize_t r = ::pread(m_fd, p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            *got = done;
            return Status::ioError(m_path, errno, "read failed");
        }
        // pread returning 0 means end of file. The loop stops with *got below n, which this method
        // does not treat as an error.
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    *got = done;
    return Status::ok();
}

Status File::readExact(uint64_t offset, void* buffer, size_t n) const {
    size_t got = 0;
    if (Status s = read(offset, buffer, n, &got); !s) return s;
    // Reading 512 bytes where only 300 remain gives got = 300 and so Corruption.
    if (got != n) return Status::corruption(m_path, "file shorter than its layout");
    return Status::ok();
}

Status File::write(uint64_t offset, const void* buffer, size_t n) {
    if (m_readOnly) return Status::ioError(m_path, EACCES, "file opened read-only");
    size_t limit = n;
    // A positive hook result fails the write outright, and -1 caps it at *allowed. With n = 100
    // and *allowed = 40, 40 bytes are written and EIO short write is returned.
    if (faultSlot()) {
        size_t allowed = n;
        int err = faultSlot()(m_path, offset, n, &allowed);
        if (err > 0)
            return isDiskFullErrno(err) ? Status::noSpace(m_path)
                                 : Status::ioError(m_path, err, "write failed");
        if (err < 0) limit = std::min(allowed, n);
    }
    size_t done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < limit) {
        ssize_t r = ::pwrite(m_fd, p + done, limit - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            if (isDiskFullErrno(errno)) return Status::noSpace(m_path);
            return Status::ioError(m_path, errno, "write failed");
        }
        done += static_cast<size_t>(r);
    }
    if (done != n) return Status::ioError(m_path, EIO, "short write");
    return Status::ok();
}

Status File::size(uint64_t* out) const {
    struct stat st;
    if (::fstat(m_fd, &st) != 0) return Status::ioError(m_path, errno, "cannot stat");
    *out = static_cast<uint64_t>(st.st_size);
    return Status::ok();
}

Status File::truncate(uint64_t length) {
    if (m_readOnly) return Status::ioError(m_path, EACCES, "file opened read-only");
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        return Status::ioError(m_path, errno, "cannot truncate");
    return Status::ok();
}

Status File::sync() {
    if (::fdatasync(m_fd) != 0) return Status::ioError(m_path, errno, "cannot sync");
    return Status::ok();
}

Status File::renameTo(const std::string& target) {
    if (::rename(m_path.c_str(), target.c_str()) != 0)
        return Status::ioError(target, errno, "cannot rename file");
    // The stored path follows the file so later errors and probes name it. The folder sync makes
    // the renamed entry survive a power cut.
    m_path = target;
    syncFolderOf(target);
    return Status::ok();
}

void syncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The trailing slash is kept: /srv/t.dbf gives /srv/ and t.dbf gives the current folder. A
    // folder that cannot be opened is skipped, with no error reported.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void File::close() {
    if (m_fd >= 0) {
        ::close(m_fd);  // releases every lock of this open file description
        m_fd = -1;
    }
}

Status File::lock(uint64_t offset, uint64_t length, bool exclusive) {
    int err = setLock(m_fd, exclusive ? F_WRLCK : F_RDLCK, offset, length, false);
    if (err == 0) return Status::ok();
    if (isConflict(err)) return Status::busy(m_path, "lock held by another station");
    return Status::ioError(m_path, err, "lock failed");
}

Status File::lockWait(uint64_t offset, uint64_t length, bool exclusive) {
    int err = setLock(m_fd, exclusive ? F_WRLCK : F_RDLCK, offset, length, true);
    if (err == 0) return Status::ok();
    return Status::ioError(m_path, err, "lock failed");
}

Status File::unlock(uint64_t offset, uint64_t length) {
    int err = setLock(m_fd, F_UNLCK, offset, length, false);
    if (err == 0) return Status::ok();
    return Status::ioError(m_path, err, "unlock failed");
}

bool File::isLockedElsewhere(uint64_t offset, uint64_t length) const {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    if (fcntl(m_fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace drav::data
