/*
 * Stores strings in a vector. A sorted collection keeps comparator order and uses binary search
 * for insert and lookup; an unsorted one keeps insertion order and searches linearly. The
 * comparator defaults to unsigned byte order and also decides equality, so strings it calls equal
 * count as duplicates.
 */
#include "tv/string_collection.h"

#include <algorithm>

namespace korvan {

int compareBytes(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one string is a proper prefix of the other, the shorter one sorts first, so "ab" comes
    // before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

TStringCollection::TStringCollection(Compare compare) : compare_(compare ? std::move(compare) : compareBytes) {}

TStringCollection TStringCollection::unsorted() {
    TStringCollection c;
    c.sorted_ = false;
    return c;
}

int TStringCollection::insert(std::string item) {
    if (!sorted_) {
        items_.push_back(std::move(item));
        return static_cast<int>(items_.size() - 1);
    }
    auto it = std::lower_bound(items_.begin(), items_.end(), item,
                               [&](const std::string& a, const std::string& b) { return compare_(a, b) < 0; });
    // lower_bound gives the first element not less than item; if that element compares equal, item
    // is a duplicate and nothing is inserted.
    if (it != items_.end() && compare_(*it, item) == 0) return -1;
    auto at = items_.insert(it, std::move(item));
    return static_cast<int>(at - items_.begin());
}

int TStringCollection::indexOf(std::string_view key) const {
    if (!sorted_) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (compare_(items_[i], key) == 0) return static_cast<int>(i);
        return -1;
    }
    auto it = std::lower_bound(items_.begin(), items_.end(), key,
                               [&](const std::string& a, std::string_view b) { return compare_(a, b) < 0; });
    return (it != items_.end() && compare_(*it, key) == 0) ? static_cast<int>(it - items_.begin()) : -1;
}

}  // namespace korvan
