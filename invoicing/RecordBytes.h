// Field values read straight from a record's bytes, for the sums that pass
// over every record of a large table: no value objects, no allocation.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace drav::invoicing {

// An N field's bytes ("  12.50", blanks for nothing) as a number.
inline double numberOf(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size() && bytes[i] == ' ') ++i;
    bool negative = false;
    if (i < bytes.size() && bytes[i] == '-') negative = true, ++i;
    double whole = 0, scale = 0;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + (c - '0');
            if (scale) scale *= 10;
        } else if (c == '.' && !scale) {
            scale = 1;
        } else {
            break;
        }
    }
    const double value = scale ? whole / scale : whole;
    return negative ? -value : value;
}

// An L field's byte: true for "T", "t", "Y", "y".
inline bool logicalOf(std::string_view bytes) {
    return !bytes.empty() &&
           (bytes[0] == 'T' || bytes[0] == 't' || bytes[0] == 'Y' || bytes[0] == 'y');
}

// Sums by the raw bytes of a text field, looked up without making a string.
struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
using SumsByBytes = std::unordered_map<std::string, double, BytesHash, std::equal_to<>>;

inline void addTo(SumsByBytes& sums, std::string_view key, double amount) {
    auto it = sums.find(key);
    if (it == sums.end()) it = sums.emplace(std::string(key), 0.0).first;
    it->second += amount;
}

}  // namespace drav::invoicing
