// Record-number order. Sections: moving; seek and scope; counting.
#include "data/access/RecnoOrder.h"

#include "data/dbf/TableFile.h"
#include "data/dbf/TableScan.h"

#include <cmath>

namespace drav::data {

// ---- Moving ----------------------------------------------------------------

Status RecnoOrder::toEof() {
    return m_file.goTo(0);
}

Status RecnoOrder::firstVisibleFrom(uint32_t r) {
    if (r < m_lo) r = m_lo;
    for (;; ++r) {
        // Incrementing past UINT32_MAX wraps r to 0, which also ends the loop. Past m_hi there is
        // no visible record.
        if (r > m_hi || r == 0) return toEof();
        if (Status s = m_file.goTo(r); !s) return s;
        // A deleted record is skipped; eof reached by going past the last record also stops the
        // loop.
        if (m_file.eof() || !m_file.deleted()) return Status::ok();
    }
}

Status RecnoOrder::lastVisibleUpTo(uint32_t r, bool* found) {
    *found = false;
    uint32_t count = 0;
    if (Status s = m_file.recCount(&count); !s) return s;
    // Clamped to the record count and to m_hi, so the UINT32_MAX from goBottom starts at the last
    // real record.
    if (r > count) r = count;
    if (r > m_hi) r = m_hi;
    // The r >= 1 test keeps the unsigned r from wrapping below zero.
    for (; r >= m_lo && r >= 1; --r) {
        if (Status s = m_file.goTo(r); !s) return s;
        if (!m_file.eof() && !m_file.deleted()) {
            *found = true;
            return Status::ok();
        }
    }
    return Status::ok();
}

Status RecnoOrder::goTop() {
    Status s = firstVisibleFrom(m_lo);
    m_bof = m_file.eof();  // an empty scope is at both ends
    return s;
}

Status RecnoOrder::goBottom() {
    bool found = false;
    if (Status s = lastVisibleUpTo(UINT32_MAX, &found); !s) return s;
    // m_bof is set when the scope holds no visible record, as goTop does.
    m_bof = !found;
    return found ? Status::ok() : toEof();
}

Status RecnoOrder::skip(int64_t n) {
    // Skipping zero goes to the same record again, or stays at eof.
    if (n == 0) return m_file.eof() ? Status::ok() : m_file.goTo(m_file.recno());
    for (; n > 0; --n) {
        if (m_file.eof()) break;
        // Each forward step looks from the next record number; at eof the loop stops with steps
        // left.
        if (Status s = firstVisibleFrom(m_file.recno() + 1); !s) return s;
        m_bof = false;
    }
    for (; n < 0; ++n) {
        // Stepping back from eof lands on the last visible record, and that counts as one step.
        if (m_file.eof()) {
            if (Status s = goBottom(); !s) return s;
            if (m_file.eof()) break;
            continue;
        }
        bool found = false;
        // Example: on record 7, with 5 and 6 deleted and 4 live, a step back goes to 4.
        if (Status s = lastVisibleUpTo(m_file.recno() - 1, &found); !s) return s;
        if (!found) {
            // Before the first record of the scope: stay on it, at the beginning.
            if (Status s = goTop(); !s) return s;
            m_bof = true;
            break;
        }
        m_bof = false;
    }
    return Status::ok();
}

// Does nothing on the file; only the beginning flag is cleared.
Status RecnoOrder::goToRecord(uint32_t) {
    m_bof = false;
    return Status::ok();
}

// ---- Seek and scope --------------------------------------------------------

namespace {

Status notANumber(const TableFile& file) {
    return Status::invalid(file.path(), "wrong kind of value for the record number");
}

}  // namespace

Status RecnoOrder::seek(const Value& key, bool soft, bool* found) {
    *found = false;
    m_bof = false;
    if (!isNumber(key)) return notANumber(m_file);
    double n = std::get<double>(key);
    // Example: with a scope of 1 to 10, key 5 finds record 5 if it is live, while 5.5 never
    // matches exactly.
    if (n >= m_lo && n <= m_hi && n == std::floor(n)) {
        if (Status s = m_file.goTo(static_cast<uint32_t>(n)); !s) return s;
        if (!m_file.eof() && !m_file.deleted()) {
            *found = true;
            return Status::ok();
        }
    }
    // A hard seek that misses goes past the end.
    if (!soft) return toEof();
    // A key beyond any record number goes past the end instead of overflowing the cast.
    if (n > static_cast<double>(UINT32_MAX)) return toEof();
    // Example: a soft seek of 5.5 starts at record 6 and one of -3 at record 1, then deleted
    // records are skipped.
    return firstVisibleFrom(n < 1 ? 1 : static_cast<uint32_t>(std::ceil(n)));
}

Status RecnoOrder::setScope(const std::optional<Value>& top, const std::optional<Value>& bottom) {
    // A nil value counts as no bound.
    auto present = [](const std::optional<Value>& v) { return v && !isNil(*v); };
    if ((present(top) && !isNumber(*top)) || (present(bottom) && !isNumber(*bottom)))
        return notANumber(m_file);
    // Assigned or reset apart: GCC 12 takes the copy from a conditional
    // expression for a read of an uninitialised temporary.
    if (present(top))
        m_top = top;
    else
        m_top.reset();
    if (present(bottom))
        m_bottom = bottom;
    else
        m_bottom.reset();
    m_lo = 1;
    m_hi = UINT32_MAX;
    if (m_top) {
        // Top rounds up and bottom rounds down: a scope of 2.5 to 7.5 covers records 3 to 7.
        double t = std::ceil(std::get<double>(*m_top));
        m_lo = t <= 1 ? 1 : t >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(t);
    }
    if (m_bottom) {
        double b = std::floor(std::get<double>(*m_bottom));
        // A bottom at or below 0 gives m_hi 0, an empty scope.
        m_hi = b <= 0 ? 0 : b >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(b);
    }
    return Status::ok();
}

// ---- Counting --------------------------------------------------------------

Status RecnoOrder::countUpTo(uint32_t last, uint64_t* count) {
    *count = 0;
    // When last is below m_lo, hi < lo and the count is zero.
    const uint32_t lo = m_lo, hi = std::min(m_hi, last);
    if (hi < lo) return Status::ok();
    // Only the records of the range are read: a position stops at its record.
    return TableScan(m_file).forRange(lo, hi, [&](const RecordContext& r) {
        if (!r.deleted()) ++*count;
        return Status::ok();
    });
}

Status RecnoOrder::keyCount(uint64_t* count) {
    return countUpTo(UINT32_MAX, count);
}

Status RecnoOrder::keyPosition(uint64_t* position) {
    if (m_file.eof()) {
        *position = 0;
        return Status::ok();
    }
    // The position is the count of live records from the scope's start up to the current one, so
    // the first live record is position 1.
    return countUpTo(m_file.recno(), position);
}

std::string RecnoOrder::currentKey() const {
    // A record's key is its number as text; at eof it is empty.
    return m_file.eof() ? std::string() : std::to_string(m_file.recno());
}

}  // namespace drav::data
