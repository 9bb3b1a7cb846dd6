// An open compound index file: opening with its header checks, building a
// tag, the lock protocol shared with the other stations, the page cache and
// the free list.
//
// Sections: helpers; opening; building; locks; page cache; free list and
// raw I/O; integrity errors.
//
// Lock states of one open file (this station):
//
//   closed --open--> unlocked
//   unlocked --lockRead (outermost)--> read    [shared lock on one random
//            byte of the pool; retried with another byte until granted]
//   unlocked --lockWrite (outermost)--> write  [exclusive lock on the pool
//            and the byte below it; waits until no reader or writer is left]
//   read/write --nested lockRead/lockWrite--> same state, counter + 1
//   read --lockWrite--> integrity error 9105 (a reader never upgrades)
//   write --unlockWrite (outermost)--> unlocked  [flush(): freed pages,
//            changed pages and the tag root are written; when anything
//            was written the change counter goes up by one and the
//            free-list head and counter are written together at offset 4]
//   read --unlockRead (outermost)--> unlocked
//
// After each outermost lock the 8 bytes at offset 4 (free-list head, change
// counter) are read: when either moved, another station wrote the file and
// every cached page and root is dropped. A file open exclusively takes no
// lock and never reads the counter; its changes are written the same way,
// without moving the counter, the free-list head only when it changed.
// Every page read of a shared file happens under a lock, every write under
// the write lock.
#include "data/cdx/IndexFile.h"

#include "data/cdx/CdxTree.h"
#include "data/cdx/IndexBuild.h"
#include "data/cdx/IndexTag.h"
#include "data/expr/ExprNode.h"
#include "util/Error.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <mutex>
#include <random>
#include <set>

namespace drav::data {

using namespace cdx;

namespace {

// Pages kept between locks; beyond it the leaves are dropped (the interior
// pages, few and used by every search, stay).
constexpr size_t kCachePages = 4096;

uint64_t randomLockByte() {
    static std::minstd_rand rng(static_cast<unsigned>(std::random_device{}() ^ ::getpid()));
    return kLockBase + 1 + rng() % kLockPool;
}

Status corrupt(const std::string& path, const std::string& why) {
    return Status::corruption(path, why).withCodes(gen::Corruption, kSubCorrupt);
}

bool validOffset(uint64_t offset, uint64_t length, uint64_t fileSize) {
    return offset != 0 && offset % kPageSize == 0 && offset + length <= fileSize;
}

// The key counts of one file's interior pages as the handles of this
// process know them, with the state of the file they hold for (change
// counter, free-list head, size, modification time: any write moves one).
// Kept after the handles close, for the next open, up to a few files.
struct SharedCounts {
    uint32_t counter = 0, freeHead = 0;
    uint64_t size = 0;
    int64_t mtime = 0;
    std::unordered_map<uint32_t, std::vector<uint64_t>> below;
};
constexpr size_t kSharedFiles = 32;

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
std::map<std::pair<uint64_t, uint64_t>, SharedCounts>& sharedCounts() {
    static std::map<std::pair<uint64_t, uint64_t>, SharedCounts> files;
    return files;
}

}  // namespace

IndexFile::IndexFile(File file, std::string tableName)
    : m_file(std::move(file)), m_tableName(std::move(tableName)), m_trimAt(kCachePages) {}

IndexFile::~IndexFile() noexcept(false) {
    // Unwinding after a failure, the descriptor's close drops any lock left.
    if (m_readLocks + m_writeLocks > 0 && std::uncaught_exceptions() == 0)
        fatal(kFatalStillLocked, "zq_cdxIndexFree: index file still locked.");
}

// ---- Opening --------------------------------------------------------------------

Status IndexFile::open(const std::string& path, const RecordContext& fields,
                       const IndexOpenOptions& options, std::unique_ptr<IndexFile>& out) {
    out.reset();
    File f;
    Status s = File::open(path, options.shared ? File::Share::Shared : File::Share::Exclusive,
                          options.readOnly, f);
    if (!s) return s.withCodes(gen::Open, kSubOpen);
    std::unique_ptr<IndexFile> file(new IndexFile(std::move(f), options.tableName));
    if (Status st = file->m_file.size(&file->m_fileSize); !st)
        return st.withCodes(gen::Open, kSubOpen);
    file->refreshStat();
    if (!options.shared) {
        // Alone on the file, this handle writes without moving the change
        // counter: what the process knew of it before no longer holds.
        std::lock_guard<std::mutex> g(sharedMutex());
        sharedCounts().erase({file->m_device, file->m_inode});
        file->m_device = file->m_inode = 0;
    }
    if (file->m_fileSize <= kHeaderSize) return corrupt(path, "file of 1024 bytes or less");
    {
        ReadLock lock(*file);
        if (!lock.status()) return lock.status();
        if (Status st = file->loadDirectory(fields); !st) return st;
    }
    out = std::move(file);
    return Status::ok();
}

// Reads the directory and, key by key, the tag headers it points to. Every
// check that fails rejects the whole file as corrupt; nothing here ends the
// program, whatever the bytes.
Status IndexFile::loadDirectory(const RecordContext& fields) {
    const std::string& p = path();
    uint8_t buf[kHeaderSize];
    if (!m_file.readExact(0, buf, kHeaderSize)) return corrupt(p, "unreadable directory header");
    TagHeader dir;
    std::string why;
    if (!TagHeader::parse(buf, dir, &why)) return corrupt(p, "directory header: " + why);
    if (!validOffset(dir.root, kPageSize, m_fileSize))
        return corrupt(p, "directory root outside the file");
    m_freeHead = dir.freeHead;
    m_counter = dir.counter;

    // Walk the directory tree: down its left edge, then along its leaves.
    const char* bad = nullptr;
    std::set<uint32_t> dirPages{dir.root};
    CdxPage* node = tryPage(dir.root, dir.keyLength, ' ', &bad);
    if (!node || !node->root) return corrupt(p, bad ? bad : "directory root without root mark");
    for (int depth = 0; !node->leaf; ++depth) {
        if (depth > 32) return corrupt(p, "directory tree too deep");
        dirPages.insert(node->children[0]);
        node = tryPage(node->children[0], dir.keyLength, ' ', &bad);
        if (!node) return corrupt(p, bad);
    }
    std::vector<std::pair<std::string, uint32_t>> entries;
    for (uint64_t steps = 0;; ++steps) {
        if (steps > m_fileSize / kPageSize) return corrupt(p, "directory leaves form a cycle");
        for (int i = 0; i < node->count(); ++i) {
            std::string name(reinterpret_cast<const char*>(node->key(i)),
                             static_cast<size_t>(dir.keyLength));
            name.erase(name.find_last_not_of(' ') + 1);
            entries.emplace_back(name, node->recs[i]);
        }
        if (node->right == kNoPage) break;
        dirPages.insert(node->right);
        node = tryPage(node->right, dir.keyLength, ' ', &bad);
        if (!node || !node->leaf) return corrupt(p, bad ? bad : "directory level mixes pages");
    }
    if (entries.empty()) return corrupt(p, "no tag in the file");

    for (const auto& [name, offset] : entries) {
        if (!validOffset(offset, kHeaderSize, m_fileSize))
            return corrupt(p, "tag header of " + name + " outside the file");
        if (!m_file.readExact(offset, buf, kHeaderSize))
            return corrupt(p, "unreadable tag header of " + name);
        TagHeader h;
        if (!TagHeader::parse(buf, h, &why)) return corrupt(p, "tag " + name + ": " + why);
        if (!validOffset(h.root, kPageSize, m_fileSize))
            return corrupt(p, "root of tag " + name + " outside the file");
        if (dirPages.count(h.root) || (h.root >= offset && h.root < offset + kHeaderSize))
            return corrupt(p, "root of tag " + name + " is a page of the directory");
        if (h.descending)
            return Status::invalid(p, "descending tag " + name).withCodes(gen::Open, kSubOpen);
        Expression key, cond;
        if (!Expression::compile(h.keyText, fields, key))
            return corrupt(p, "key of tag " + name + " cannot be evaluated");
        char t = key.type();
        if (((t == 'N' || t == 'D') && h.keyLength != 8) || (t == 'L' && h.keyLength != 1))
            return corrupt(p, "key of tag " + name + " does not match its length");
        if (!h.conditionText.empty() &&
            (!Expression::compile(h.conditionText, fields, cond) || cond.type() != 'L'))
            return corrupt(p, "condition of tag " + name + " is not logical");
        // The root page itself must be a root of this key length.
        CdxPage* root = tryPage(h.root, h.keyLength, fillByte(t), &bad);
        if (!root || !root->root) return corrupt(p, bad ? bad : "tag root without root mark");
        for (uint32_t c : root->children)
            if (!validOffset(c, kPageSize, m_fileSize))
                return corrupt(p, "page of tag " + name + " outside the file");
        m_tags.push_back(
            std::make_unique<IndexTag>(*this, name, offset, h, std::move(key), std::move(cond)));
    }
    return Status::ok();
}

// ---- Building ---------------------------------------------------------------------

Status IndexFile::create(const std::string& path, RecordScan& scan,
                         const IndexBuildOptions& options, std::unique_ptr<IndexFile>& out) {
    out.reset();
    std::unique_ptr<IndexBuild> build;
    if (Status s = IndexBuild::prepare(path, scan.currentRecord(), options, scan.maxRecno(), build);
        !s)
        return s;
    Status visited = scan.forEach([&](const RecordContext& r) {
        build->add(r);
        return Status::ok();
    });
    if (!visited) return visited;
    return build->finish(scan.maxRecno(), out);
}

// ---- Locks --------------------------------------------------------------------------

Status IndexFile::takeFileLock(bool exclusive) {
    if (m_fileLocked)
        fatal(kFatalLockTaken, exclusive ? "zq_cdxIndexLockWrite: lock failure (*)"
                                         : "zq_cdxIndexLockRead: lock failure (*)");
    for (int attempt = 0;; ++attempt) {
        Status s;
        if (exclusive) {
            // Readers come and go on their own bytes; after a few quick
            // tries, wait in the kernel for the range instead of spinning.
            s = attempt < 3 ? m_file.lock(kLockBase, kWriteLockLength, true)
                            : m_file.lockWait(kLockBase, kWriteLockLength, true);
        } else {
            m_readByte = randomLockByte();
            s = attempt < 3 ? m_file.lock(m_readByte, 1, false)
                            : m_file.lockWait(m_readByte, 1, false);
        }
        if (s) break;
        if (!s.isBusy())
            return Status::ioError(path(), s.err(), "index lock refused")
                .withCodes(gen::LockFailure, kSubLock);
    }
    m_fileLocked = true;
    return Status::ok();
}

void IndexFile::releaseFileLock(bool exclusive) {
    if (!m_fileLocked)
        fatal(kFatalUnlock, exclusive ? "zq_cdxIndexUnLockWrite: unlock error (*)"
                                      : "zq_cdxIndexUnLockRead: unlock error (*)");
    m_fileLocked = false;
    Status s =
        exclusive ? m_file.unlock(kLockBase, kWriteLockLength) : m_file.unlock(m_readByte, 1);
    if (!s)
        fatal(kFatalUnlock, exclusive ? "zq_cdxIndexUnLockWrite: unlock error."
                                      : "zq_cdxIndexUnLockRead: unlock error.");
}

Status IndexFile::lockRead() {
    if (m_readLocks < 0 || m_writeLocks < 0)
        fatal(kFatalLockCount, "zq_cdxIndexLockRead: bad count of locks.");
    if (m_readLocks == 0 && m_writeLocks == 0) {
        if (shared()) {
            if (Status s = takeFileLock(false); !s) return s;
            checkVersion();
        }
        trimCache();
    }
    ++m_readLocks;
    return Status::ok();
}

void IndexFile::unlockRead() {
    if (m_readLocks <= 0) fatal(kFatalUnlockCount, "zq_cdxIndexUnLockRead: bad count of locks.");
    --m_readLocks;
    if (m_readLocks == 0 && m_writeLocks == 0 && shared()) releaseFileLock(false);
}

Status IndexFile::lockWrite() {
    if (readOnly()) fatal(kFatalReadOnly, "zq_cdxIndexLockWrite: readonly index.");
    if (m_readLocks > 0) fatal(kFatalLockCount, "zq_cdxIndexLockWrite: writeLock after readLock.");
    if (m_writeLocks < 0) fatal(kFatalLockCount, "zq_cdxIndexLockWrite: bad count of locks.");
    if (m_writeLocks == 0) {
        if (shared()) {
            if (Status s = takeFileLock(true); !s) return s;
            checkVersion();
        }
        trimCache();
        m_sessionFreeHead = m_freeHead;
        m_sessionStamp = stamp();
        m_countsTouched.clear();
        m_touchedOverflow = false;
        m_wrote = false;
    }
    ++m_writeLocks;
    return Status::ok();
}

void IndexFile::unlockWrite() {
    if (m_writeLocks <= 0) fatal(kFatalUnlockCount, "zq_cdxIndexUnLockWrite: bad count of locks.");
    if (m_readLocks > 0)
        fatal(kFatalLockCount, "zq_cdxIndexUnLockWrite: writeUnLock before readUnLock.");
    if (m_writeLocks == 1) flush();
    --m_writeLocks;
    if (m_writeLocks == 0 && shared()) releaseFileLock(true);
}

IndexFile::ReadLock::~ReadLock() noexcept(false) {
    if (!m_status) return;
    if (std::uncaught_exceptions() > m_exceptions) {
        // Unwinding: release quietly, whatever the counters say.
        if (m_file.m_readLocks > 0 && --m_file.m_readLocks == 0 && m_file.m_writeLocks == 0 &&
            m_file.m_fileLocked) {
            m_file.m_fileLocked = false;
            (void)m_file.m_file.unlock(m_file.m_readByte, 1);
        }
        return;
    }
    m_file.unlockRead();
}

IndexFile::WriteLock::~WriteLock() noexcept(false) {
    if (!m_status) return;
    if (std::uncaught_exceptions() > m_exceptions) {
        if (m_file.m_writeLocks > 0 && --m_file.m_writeLocks == 0) {
            m_file.abandonWrite();
            if (m_file.m_fileLocked) {
                m_file.m_fileLocked = false;
                (void)m_file.m_file.unlock(kLockBase, kWriteLockLength);
            }
        }
        return;
    }
    m_file.unlockWrite();
}

// Reads the free-list head and change counter; when either moved, another
// station wrote the file since this one last looked.
void IndexFile::checkVersion() {
    uint8_t b[8];
    size_t got = 0;
    Status s = m_file.read(4, b, 8, &got);
    if (!s || got != 8) {
        if (m_creating) return;
        fatal(kFatalVersion, "zq_cdxIndexCheckVersion: Read error on index heading page.");
    }
    uint32_t head = getLe32(b), counter = getBe32(b + 4);
    if (head != m_freeHead || counter != m_counter) {
        dropCache();
        m_freeHead = head;
        m_counter = counter;
        refreshStat();
    }
}

void IndexFile::refreshStat() {
    struct stat st;
    if (::fstat(m_file.fd(), &st) != 0) {
        m_device = m_inode = 0;
        (void)m_file.size(&m_fileSize);
        return;
    }
    m_fileSize = static_cast<uint64_t>(st.st_size);
    m_mtime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (shared()) {
        m_device = static_cast<uint64_t>(st.st_dev);
        m_inode = static_cast<uint64_t>(st.st_ino);
    }
}

// ---- Counts shared between the handles of this process -------------------------------------

// The file as the shared counts must have known it to serve this handle:
// under the write lock, as the lock found it (a page read meanwhile is one
// this handle has not changed, nor anything below it: every edit passes
// through the pages above it, which stay cached until the lock ends).
IndexFile::Stamp IndexFile::seenStamp() const {
    return m_writeLocks > 0 ? m_sessionStamp : stamp();
}

// A page just read takes the counts another handle knew of it, when that
// handle knew the file as this one sees it now.
void IndexFile::adoptCounts(CdxPage* p) {
    if (m_inode == 0 || p->leaf) return;
    std::lock_guard<std::mutex> g(sharedMutex());
    auto& files = sharedCounts();
    auto it = files.find({m_device, m_inode});
    if (it == files.end()) return;
    const SharedCounts& c = it->second;
    if (Stamp{c.counter, c.freeHead, c.size, c.mtime} != seenStamp()) return;
    auto known = c.below.find(p->offset);
    if (known != c.below.end() && known->second.size() == p->below.size())
        p->below = known->second;
}

void IndexFile::adoptCachedCounts() {
    // Pages this write lock changed hold counts of their own.
    if (m_inode == 0 || !m_countsTouched.empty() || !m_dirty.empty() || !m_pendingFree.empty())
        return;
    std::lock_guard<std::mutex> g(sharedMutex());
    auto& files = sharedCounts();
    auto it = files.find({m_device, m_inode});
    if (it == files.end()) return;
    const SharedCounts& c = it->second;
    if (Stamp{c.counter, c.freeHead, c.size, c.mtime} != seenStamp()) return;
    for (auto& [offset, page] : m_pages) {
        if (page->leaf) continue;
        auto known = c.below.find(offset);
        if (known == c.below.end() || known->second.size() != page->below.size()) continue;
        for (size_t i = 0; i < page->below.size(); ++i)
            if (page->below[i] == kUnknownCount) page->below[i] = known->second[i];
    }
}

void IndexFile::publishCounts() {
    if (m_inode == 0 || m_writeLocks > 0) return;
    std::lock_guard<std::mutex> g(sharedMutex());
    auto& files = sharedCounts();
    if (files.size() >= kSharedFiles && !files.count({m_device, m_inode})) files.clear();
    SharedCounts& c = files[{m_device, m_inode}];
    const Stamp now = stamp();
    if (Stamp{c.counter, c.freeHead, c.size, c.mtime} != now) {
        c.below.clear();
        c.counter = now.counter;
        c.freeHead = now.freeHead;
        c.size = now.size;
        c.mtime = now.mtime;
    }
    for (const auto& [offset, page] : m_pages) {
        if (page->leaf) continue;
        std::vector<uint64_t>& v = c.below[offset];
        if (v.size() != page->below.size()) {
            v = page->below;
            continue;
        }
        for (size_t i = 0; i < v.size(); ++i)
            if (page->below[i] != kUnknownCount) v[i] = page->below[i];
    }
}

// After this handle's write: the counts of the pages it changed replace
// the shared ones, which hold on for every page it did not touch (a count
// below a page changes only through an edit that passed through it). When
// the shared counts were of another state of the file, this handle's
// cached pages, right for the file as written, take their place.
void IndexFile::shareWrittenCounts(const std::vector<uint32_t>& freed) {
    const Stamp before = m_sessionStamp;
    refreshStat();
    if (m_inode == 0) return;
    std::lock_guard<std::mutex> g(sharedMutex());
    auto& files = sharedCounts();
    auto it = files.find({m_device, m_inode});
    if (it == files.end()) return;
    SharedCounts& c = it->second;
    const Stamp now = stamp();
    if (Stamp{c.counter, c.freeHead, c.size, c.mtime} != before || m_touchedOverflow) {
        files.erase(it);
        return;
    }
    for (uint32_t offset : freed) c.below.erase(offset);
    for (uint32_t offset : m_countsTouched) {
        auto p = m_pages.find(offset);
        if (p == m_pages.end() || p->second->leaf)
            c.below.erase(offset);
        else
            c.below[offset] = p->second->below;
    }
    c.counter = now.counter;
    c.freeHead = now.freeHead;
    c.size = now.size;
    c.mtime = now.mtime;
}

// ---- Page cache ---------------------------------------------------------------------

void IndexFile::dropCache() {
    m_pages.clear();
    m_trimAt = kCachePages;
    m_dirty.clear();
    for (auto& t : m_tags) t->tree().invalidate();
    ++m_generation;
}

void IndexFile::trimCache() {
    // The interior pages stay, and a large tree has thousands of them: the
    // next trim waits until as many leaves as the limit came in again, not
    // one lock later.
    if (m_pages.size() <= m_trimAt) return;
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->second->leaf && !it->second->dirty)
            it = m_pages.erase(it);
        else
            ++it;
    }
    m_trimAt = m_pages.size() + kCachePages;
    ++m_generation;
}

CdxPage* IndexFile::tryPage(uint32_t offset, int keyLength, uint8_t fill, const char** why) {
    if (shared() && !holdsLock())
        fatal(kFatalNotLocked, "zq_cdxIndexPageRead on not locked index file.");
    auto it = m_pages.find(offset);
    if (it != m_pages.end()) {
        // One page read as two different trees (a damaged file whose tag
        // points into the directory): its keys are not of this length.
        if (it->second->keyLength() != keyLength) {
            *why = "zq_cdxPageGetChild: index corrupted.";
            return nullptr;
        }
        return it->second.get();
    }
    if (!validOffset(offset, kPageSize, m_fileSize)) {
        *why = "zq_cdxPageGetChild: index corrupted.";
        return nullptr;
    }
    uint8_t buf[kPageSize];
    if (auto scanned = m_scannedInterior.find(offset); scanned != m_scannedInterior.end()) {
        std::copy(scanned->second.begin(), scanned->second.end(), buf);
        m_scannedInterior.erase(scanned);
    } else {
        size_t got = 0;
        Status s = m_file.read(offset, buf, kPageSize, &got);
        if (!s || got != kPageSize)
            fatal(kFatalRead, "zq_cdxIndexPageRead: Read index page failed.");
    }
    auto p = std::make_unique<CdxPage>(keyLength, fill);
    if (const char* bad = CdxPage::decode(buf, offset, keyLength, fill, *p)) {
        *why = bad;
        return nullptr;
    }
    CdxPage* raw = p.get();
    m_pages.emplace(offset, std::move(p));
    if (shared()) adoptCounts(raw);
    return raw;
}

CdxPage* IndexFile::page(uint32_t offset, int keyLength, uint8_t fill) {
    const char* why = nullptr;
    CdxPage* p = tryPage(offset, keyLength, fill, &why);
    if (!p) fatal(kFatalIntegrity, why);
    return p;
}

int IndexFile::pageSummary(uint32_t offset, int* keys, uint32_t* left, uint32_t* right) {
    if (auto it = m_pages.find(offset); it != m_pages.end()) {
        const CdxPage& p = *it->second;
        *keys = p.count();
        *left = p.left;
        *right = p.right;
        return (p.root ? 1 : 0) | (p.leaf ? 2 : 0);
    }
    if (shared() && !holdsLock())
        fatal(kFatalNotLocked, "zq_cdxIndexPageRead on not locked index file.");
    if (!validOffset(offset, kPageSize, m_fileSize))
        fatal(kFatalIntegrity, "zq_cdxPageGetChild: index corrupted.");
    uint8_t b[kInteriorHeader];
    readRaw(offset, b, sizeof b, "zq_cdxIndexPageRead: Read index page failed.");
    *keys = getLe16(b + 2);
    *left = getLe32(b + 4);
    *right = getLe32(b + 8);
    return getLe16(b);
}

int IndexFile::pageKeys(uint32_t offset, int* keys) {
    if (!m_scanned.empty() && !m_pages.count(offset) && validOffset(offset, kPageSize, m_fileSize) &&
        offset / kPageSize < m_scanned.size()) {
        uint32_t v = m_scanned[offset / kPageSize];
        *keys = static_cast<int>(v >> 2);
        return static_cast<int>(v & 3);
    }
    uint32_t left = 0, right = 0;
    return pageSummary(offset, keys, &left, &right);
}

void IndexFile::beginHeaderScan() {
    if (shared() && !holdsLock())
        fatal(kFatalNotLocked, "zq_cdxIndexPageRead on not locked index file.");
    constexpr size_t kBlock = size_t(1) << 20;
    const uint64_t pages = m_fileSize / kPageSize;
    m_scanned.assign(pages, 0);
    std::vector<uint8_t> block(kBlock);
    for (uint64_t at = 0; at < pages * kPageSize; at += kBlock) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, pages * kPageSize - at));
        readRaw(at, block.data(), n, "zq_cdxIndexPageRead: Read index page failed.");
        for (size_t off = 0; off < n; off += kPageSize) {
            // Types above 3 are no tree page: kept as 0 keys of an interior
            // page, which the count then reads whole and refuses.
            uint32_t type = getLe16(&block[off]);
            uint32_t keys = getLe16(&block[off + 2]);
            m_scanned[(at + off) / kPageSize] = type > 3 ? 0 : (keys << 2 | type);
            // Interior pages below the root, few beside the leaves, are
            // kept whole: the count decodes them from here when it gets
            // to them instead of reading each again.
            const uint32_t offset = static_cast<uint32_t>(at + off);
            if (type == 0 && keys > 0 && !m_pages.count(offset))
                m_scannedInterior[offset].assign(&block[off], &block[off] + kPageSize);
        }
    }
}

void IndexFile::endHeaderScan() {
    m_scannedInterior.clear();
    m_scanned.clear();
    m_scanned.shrink_to_fit();
}

void IndexFile::markDirty(CdxPage* p) {
    if (readOnly()) fatal(kFatalReadOnly, "zq_cdxIndexPageWrite on readonly database.");
    if (m_writeLocks == 0)
        fatal(kFatalNotWriteLocked, "zq_cdxIndexPageWrite on not locked index file.");
    if (!p->dirty) {
        p->dirty = true;
        m_dirty.push_back(p->offset);
    }
    ++m_generation;
}

CdxPage* IndexFile::newPage(bool leaf, int keyLength, uint8_t fill) {
    if (readOnly()) fatal(kFatalReadOnly, "zq_cdxIndexGetAvailPage on readonly database.");
    if (m_writeLocks == 0)
        fatal(kFatalNotWriteLocked, "zq_cdxIndexGetAvailPage on not locked index file.");
    uint32_t offset = takeFreePage();
    auto p = std::make_unique<CdxPage>(keyLength, fill);
    p->offset = offset;
    p->leaf = leaf;
    CdxPage* raw = p.get();
    m_pages[offset] = std::move(p);
    markDirty(raw);
    return raw;
}

// ---- Free list and raw I/O -------------------------------------------------------------

uint32_t IndexFile::takeFreePage() {
    if (m_freeHead == 0) return appendSpace(kPageSize);
    uint32_t offset = m_freeHead;
    uint32_t next = 0;
    if (auto it = m_pendingFree.find(offset); it != m_pendingFree.end()) {
        next = it->second;
        m_pendingFree.erase(it);
    } else if (validOffset(offset, kPageSize, m_fileSize) && !m_pages.count(offset)) {
        // A free page holds its successor and zeros. Anything else (a head
        // or a link onto a page in use, a cycle back onto a page taken from
        // the list already) would give one page to two owners.
        uint8_t b[kPageSize];
        readRaw(offset, b, kPageSize, "zq_cdxIndexGetAvailPage: Read index page failed.");
        if (std::any_of(b + 4, b + kPageSize, [](uint8_t c) { return c != 0; })) {
            m_freeHead = 0;
            return appendSpace(kPageSize);
        }
        next = getLe32(b);
    } else {
        // A head outside the file or onto a page in use: the list cannot be
        // trusted; new pages go to the end of the file instead (the pages on
        // it are lost space).
        m_freeHead = 0;
        return appendSpace(kPageSize);
    }
    if (next != 0 && !validOffset(next, kPageSize, m_fileSize)) next = 0;
    m_freeHead = next;
    m_pages.erase(offset);
    return offset;
}

void IndexFile::freePage(uint32_t offset) {
    if (readOnly()) fatal(kFatalReadOnly, "zq_cdxIndexPutAvailPage on readonly database.");
    if (m_writeLocks == 0)
        fatal(kFatalNotWriteLocked, "zq_cdxIndexPutAvailPage on not locked index file.");
    m_pages.erase(offset);
    m_pendingFree[offset] = m_freeHead;
    m_freeHead = offset;
    ++m_generation;
}

uint32_t IndexFile::appendSpace(uint32_t bytes) {
    uint64_t offset = (m_fileSize + kPageSize - 1) / kPageSize * kPageSize;
    m_fileSize = offset + bytes;
    return static_cast<uint32_t>(offset);
}

void IndexFile::writeRaw(uint64_t offset, const void* data, size_t n, const char* text) {
    if (readOnly()) fatal(kFatalReadOnly, "zq_cdxIndexPageWrite on readonly database.");
    if (m_writeLocks == 0)
        fatal(kFatalNotWriteLocked, "zq_cdxIndexPageWrite on not locked index file.");
    if (!m_file.write(offset, data, n)) fatal(kFatalWrite, text);
    m_wrote = true;
}

void IndexFile::readRaw(uint64_t offset, void* data, size_t n, const char* text) {
    size_t got = 0;
    Status s = m_file.read(offset, data, n, &got);
    if (!s || got != n) fatal(kFatalRead, text);
}

void IndexFile::flush() {
    // The freed and the changed pages in the order of the file, each run of
    // adjacent pages in one write.
    std::map<uint32_t, std::vector<uint8_t>> out;
    std::vector<uint32_t> freed;
    for (const auto& [offset, next] : m_pendingFree) {
        freed.push_back(offset);
        std::vector<uint8_t>& b = out[offset];
        b.assign(kPageSize, 0);
        putLe32(b.data(), next);
    }
    m_pendingFree.clear();
    for (uint32_t offset : m_dirty) {
        auto it = m_pages.find(offset);
        if (it == m_pages.end() || !it->second->dirty) continue;
        if (!it->second->leaf) countsChanged(offset);
        std::vector<uint8_t>& b = out[offset];
        b.assign(kPageSize, 0);
        if (const char* bad = it->second->encode(b.data())) fatal(kFatalIntegrity, bad);
        it->second->dirty = false;
    }
    m_dirty.clear();
    std::vector<uint8_t> run;
    uint64_t runStart = 0;
    for (auto& [offset, bytes] : out) {
        if (!run.empty() && runStart + run.size() != offset) {
            writeRaw(runStart, run.data(), run.size(), "Write in index page failed.");
            run.clear();
        }
        if (run.empty()) runStart = offset;
        run.insert(run.end(), bytes.begin(), bytes.end());
    }
    if (!run.empty()) writeRaw(runStart, run.data(), run.size(), "Write in index page failed.");
    for (auto& t : m_tags) t->tree().flushHeader();
    if (shared()) {
        if (m_wrote) {
            ++m_counter;
            uint8_t b[8];
            putLe32(b, m_freeHead);
            putBe32(b + 4, m_counter);
            writeRaw(4, b, 8, "Write in index page failed (ver)");
            shareWrittenCounts(freed);
        }
        m_countsTouched.clear();
    } else if (m_freeHead != m_sessionFreeHead) {
        uint8_t b[4];
        putLe32(b, m_freeHead);
        writeRaw(4, b, 4, "Write in index page failed (ver.ex)");
    }
}

// Drops what a failed write lock changed: nothing of it was written, so the
// file still holds the state before the lock.
void IndexFile::abandonWrite() {
    m_pendingFree.clear();
    m_freeHead = m_sessionFreeHead;
    dropCache();
    for (auto& t : m_tags) t->tree().dropChanges();
    (void)m_file.size(&m_fileSize);
}

// ---- Integrity errors -----------------------------------------------------------------

void IndexFile::fatal(unsigned number, const std::string& text, bool namesFile) const {
    // The message waits for the user and the program ends after it: no
    // other station may wait meanwhile for this station's index locks.
    // (The counters stay: whoever unwinds releases them as ever, and
    // unlocking a range no longer held changes nothing.)
    auto& self = const_cast<IndexFile&>(*this);
    if (self.m_fileLocked && self.m_file.isOpen()) {
        (void)self.m_file.unlock(kLockBase, kWriteLockLength);
        (void)self.m_file.unlock(m_readByte, 1);
    }
    fatalError(number, namesFile ? text + "\n" + path() + "\n" + m_tableName : text);
}

}  // namespace drav::data
