// Decoding and encoding of index pages (layout in CdxPage.h).
//
// Sections: leaf geometry; editing the decoded form; decoding; encoding.
#include "data/cdx/CdxPage.h"

#include <algorithm>
#include <cstddef>

namespace drav::data::cdx {

namespace {

// Gives the bits left for the record number in an entry of bytesPerEntry bytes, after the
// duplicate and trailing count fields of countBits(keyLength) bits each.
int recordBitsOf(int keyLength, int bytesPerEntry) {
    return 8 * bytesPerEntry - 2 * countBits(keyLength);
}

// Counts the fill bytes at the key's end. A key made only of fill gives keyLength, so its stored
// part is empty.
int trailingOf(const uint8_t* key, int keyLength, uint8_t fill) {
    int t = 0;
    while (t < keyLength && key[keyLength - 1 - t] == fill) ++t;
    return t;
}

}  // namespace

// ---- Leaf geometry ------------------------------------------------------------------

int CdxPage::minBytesPerEntry(int keyLength, uint32_t maxRecno) {
    // Starts at 3 bytes, the size of a new page, and adds a byte while maxRecno has bits above the
    // record field. The loop stops once the field reaches 32 bits, which holds any uint32_t.
    // Example: with 16 record bits at 3 bytes, 70000 >> 16 is 1, so 4 bytes (24 bits) are tried;
    // 70000 >> 24 is 0, giving 4.
    int bpe = 3;
    while (recordBitsOf(keyLength, bpe) < 32 &&
           (uint64_t(maxRecno) >> recordBitsOf(keyLength, bpe)))
        ++bpe;
    return bpe;
}

int CdxPage::storedLength(const uint8_t* prev, const uint8_t* key, int keyLength, uint8_t fill) {
    int trl = trailingOf(key, keyLength, fill);
    int dup = 0;
    if (prev) {
        // The shared prefix is capped at the bytes before the trailing fill, so dup + trl never
        // exceeds keyLength and the result is never negative. Example: key length 6, prev "ABCD
        // ", key "ABXY  ", blank fill: trl 2, dup 2, stored 2.
        int limit = keyLength - trl;
        while (dup < limit && prev[dup] == key[dup]) ++dup;
    }
    return keyLength - dup - trl;
}

int CdxPage::leafUsed() const {
    int used = 0;
    const uint8_t* prev = nullptr;
    for (int i = 0; i < count(); ++i) {
        // Every entry counts the page's single bytesPerEntry, and each key is compressed against
        // the one before it. This is the same sum encode checks against kKeyArea.
        used += bytesPerEntry + storedLength(prev, key(i), m_keyLength, m_fill);
        prev = key(i);
    }
    return used;
}

bool CdxPage::fits() const {
    // A leaf is measured in key area bytes, an interior page only by its entry count, since
    // interior keys are stored whole.
    if (leaf) return leafUsed() <= kKeyArea;
    return count() <= maxInteriorEntries(m_keyLength);
}

// ---- Editing ------------------------------------------------------------------------------

void CdxPage::insert(int i, const uint8_t* k, uint32_t rec, uint32_t child, uint64_t keysBelow) {
    // keys is one flat array, so the new key goes at byte i x key length and every later key
    // shifts by one key length.
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i) * m_keyLength, k, k + m_keyLength);
    recs.insert(recs.begin() + i, rec);
    // Interior pages take the child offset and known count at the same index. A leaf whose record
    // field is too narrow for rec widens its bytesPerEntry, which nothing in this file narrows
    // again.
    if (!leaf) {
        children.insert(children.begin() + i, child);
        below.insert(below.begin() + i, keysBelow);
    } else if (uint64_t(rec) >> recordBitsOf(m_keyLength, bytesPerEntry))
        bytesPerEntry = std::max(bytesPerEntry, minBytesPerEntry(m_keyLength, rec));
}

void CdxPage::erase(int i) {
    auto kb = keys.begin() + static_cast<std::ptrdiff_t>(i) * m_keyLength;
    keys.erase(kb, kb + m_keyLength);
    recs.erase(recs.begin() + i);
    if (!leaf) {
        children.erase(children.begin() + i);
        below.erase(below.begin() + i);
    }
}

void CdxPage::moveTail(int from, CdxPage& other) {
    auto kb = keys.begin() + static_cast<std::ptrdiff_t>(from) * m_keyLength;
    other.keys.insert(other.keys.end(), kb, keys.end());
    keys.erase(kb, keys.end());
    // Reads recs[from..count) before they move, which is why recs are moved only after this loop:
    // count() is recs.size().
    for (int i = from; i < count(); ++i) {
        if (other.leaf)
            other.bytesPerEntry =
                std::max(other.bytesPerEntry, minBytesPerEntry(m_keyLength, recs[i]));
    }
    other.recs.insert(other.recs.end(), recs.begin() + from, recs.end());
    recs.erase(recs.begin() + from, recs.end());
    // Child offsets and known counts move with their entries so that every index stays aligned
    // across the four arrays.
    if (!leaf) {
        other.children.insert(other.children.end(), children.begin() + from, children.end());
        children.erase(children.begin() + from, children.end());
        other.below.insert(other.below.end(), below.begin() + from, below.end());
        below.erase(below.begin() + from, below.end());
    }
}

void CdxPage::setEntry(int i, const uint8_t* k, uint32_t rec) {
    // Only the key and record number change; a child offset and known count at i stay as they
    // were.
    std::copy(k, k + m_keyLength, key(i));
    recs[i] = rec;
}

void CdxPage::clear() {
    // Empties the entries only; leaf, root, the sibling links and bytesPerEntry keep their values.
    keys.clear();
    recs.clear();
    children.clear();
    below.clear();
}

// ---- Decoding ---------------------------------------------------------------------------

const char* CdxPage::decode(const uint8_t* b, uint32_t offset, int kl, uint8_t fill, CdxPage& p) {
    // The output page is rebuilt first, so a refused page never keeps entries from an earlier
    // decode.
    p = CdxPage(kl, fill);
    p.offset = offset;
    uint16_t type = getLe16(b);
    // Only the four combinations of the root and leaf bits are allowed.
    if (type > 3) return "zq_cdxPageGetKeyVal: index corrupted.";
    p.root = type & 1;
    p.leaf = type & 2;
    int n = getLe16(b + 2);
    p.left = getLe32(b + 4);
    p.right = getLe32(b + 8);
    if (!p.leaf) {
        if (n < 1 || n > maxInteriorEntries(kl)) return "zq_cdxPageGetKeyVal: index corrupted.";
        p.keys.resize(static_cast<size_t>(n) * kl);
        p.recs.resize(n);
        p.children.resize(n);
        // Counts below are never stored in the file, so a decoded interior page knows none of
        // them.
        p.below.assign(n, kUnknownCount);
        const uint8_t* e = b + kInteriorHeader;
        for (int i = 0; i < n; ++i, e += kl + 8) {
            std::copy(e, e + kl, p.key(i));
            p.recs[i] = getBe32(e + kl);
            p.children[i] = getBe32(e + kl + 4);
            // A child at offset 0 or off a page boundary cannot be a page.
            if (p.children[i] == 0 || p.children[i] % kPageSize != 0)
                return "zq_cdxPageGetChild: index corrupted.";
        }
        return nullptr;
    }
    const char* corrupt = "zq_cdxPageLeafDecode: index corrupted.";
    // The value is read as signed, so a stored value above 32767 becomes negative and fails the
    // comparison at the end.
    int freeBytes = static_cast<int16_t>(getLe16(b + 12));
    uint32_t recMask = getLe32(b + 14);
    int dupMask = b[18], trlMask = b[19];
    int recBits = b[20], dupBits = b[21], trlBits = b[22], bpe = b[23];
    if (bpe < 3 || bpe > 8 || dupBits < 1 || dupBits > 8 || trlBits < 1 || trlBits > 8 ||
        recBits < 1 || recBits + dupBits + trlBits > 8 * bpe)
        return corrupt;
    // The shift is guarded because shifting a 64-bit value by 64 is undefined. The header's mask
    // is compared capped to 32 bits, as its field is 4 bytes.
    uint64_t fullRecMask = recBits >= 64 ? ~uint64_t(0) : (uint64_t(1) << recBits) - 1;
    if (recMask != static_cast<uint32_t>(std::min<uint64_t>(fullRecMask, 0xFFFFFFFFu)) ||
        dupMask != (1 << dupBits) - 1 || trlMask != (1 << trlBits) - 1)
        return corrupt;
    // Refusing entry tables larger than the key area keeps every entry read inside the page.
    if (n * bpe > kKeyArea) return corrupt;
    p.bytesPerEntry = bpe;
    p.keys.resize(static_cast<size_t>(n) * kl);
    p.recs.resize(n);
    int end = static_cast<int>(kPageSize);  // bottom of the stored parts so far
    int entriesEnd = kLeafHeader + n * bpe;
    int used = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = b + kLeafHeader + i * bpe;
        uint64_t v = 0;
        // Entries are little-endian: the last byte is the most significant.
        for (int k = bpe - 1; k >= 0; --k) v = v << 8 | e[k];
        uint64_t rec = v & fullRecMask;
        int dup = static_cast<int>((v >> recBits) & static_cast<uint64_t>(dupMask));
        int trl = static_cast<int>((v >> (recBits + dupBits)) & static_cast<uint64_t>(trlMask));
        // The first key has no previous key to share bytes with, and the two counts may cover at
        // most one key length.
        if (rec > 0xFFFFFFFFu || dup + trl > kl || (i == 0 && dup != 0)) return corrupt;
        int stored = kl - dup - trl;
        end -= stored;
        // Stored parts grow downward from the page end; one reaching below the entry table would
        // overlap it.
        if (end < entriesEnd) return corrupt;
        uint8_t* k = p.key(i);
        // The shared bytes come from the previous key, rebuilt in full just before this one.
        if (dup) std::copy(k - kl, k - kl + dup, k);
        std::copy(b + end, b + end + stored, k + dup);
        std::fill(k + dup + stored, k + kl, fill);
        p.recs[i] = static_cast<uint32_t>(rec);
        used += bpe + stored;
    }
    // The header's free count must equal what the entries take, computed as encode computes it.
    if (freeBytes != kKeyArea - used) return corrupt;
    return nullptr;
}

// ---- Encoding ---------------------------------------------------------------------------

const char* CdxPage::encode(uint8_t* b) const {
    // Zeroing first leaves an interior page's unused tail, and the gap between a leaf's entries
    // and its stored parts, as zero.
    std::fill(b, b + kPageSize, 0);
    int n = count();
    putLe16(b, static_cast<uint16_t>((root ? 1 : 0) | (leaf ? 2 : 0)));
    putLe16(b + 2, static_cast<uint16_t>(n));
    putLe32(b + 4, left);
    putLe32(b + 8, right);
    int kl = m_keyLength;
    if (!leaf) {
        if (n > maxInteriorEntries(kl)) return "zq_cdxPageStore: number of keys exceed!.";
        uint8_t* e = b + kInteriorHeader;
        for (int i = 0; i < n; ++i, e += kl + 8) {
            std::copy(key(i), key(i) + kl, e);
            putBe32(e + kl, recs[i]);
            putBe32(e + kl + 4, children[i]);
        }
        return nullptr;
    }
    int cb = countBits(kl);
    int bpe = bytesPerEntry;
    // The record width follows from bytesPerEntry alone, so a record number the page never widened
    // for is refused below rather than cut.
    int recBits = recordBitsOf(kl, bpe);
    uint64_t fullRecMask = recBits >= 64 ? ~uint64_t(0) : (uint64_t(1) << recBits) - 1;
    int end = static_cast<int>(kPageSize);
    int used = 0;
    const uint8_t* prev = nullptr;
    for (int i = 0; i < n; ++i) {
        const uint8_t* k = key(i);
        int trl = trailingOf(k, kl, m_fill);
        int dup = 0;
        if (prev)
            while (dup < kl - trl && prev[dup] == k[dup]) ++dup;
        int stored = kl - dup - trl;
        used += bpe + stored;
        if (used > kKeyArea || recs[i] > fullRecMask)
            return "zq_cdxPageLeafEncode: FreeSpace calculated wrong!.";
        end -= stored;
        std::copy(k + dup, k + dup + stored, b + end);
        // Both counts use cb bits, and the header written below declares that width for both
        // fields.
        uint64_t v = recs[i] | uint64_t(dup) << recBits | uint64_t(trl) << (recBits + cb);
        uint8_t* e = b + kLeafHeader + i * bpe;
        for (int j = 0; j < bpe; ++j) e[j] = static_cast<uint8_t>(v >> (8 * j));
        prev = k;
    }
    putLe16(b + 12, static_cast<uint16_t>(kKeyArea - used));
    putLe32(b + 14, static_cast<uint32_t>(std::min<uint64_t>(fullRecMask, 0xFFFFFFFFu)));
    b[18] = static_cast<uint8_t>((1 << cb) - 1);
    b[19] = static_cast<uint8_t>((1 << cb) - 1);
    b[20] = static_cast<uint8_t>(recBits);
    b[21] = static_cast<uint8_t>(cb);
    b[22] = static_cast<uint8_t>(cb);
    b[23] = static_cast<uint8_t>(bpe);
    return nullptr;
}

}  // namespace drav::data::cdx
