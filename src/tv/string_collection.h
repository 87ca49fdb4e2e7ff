#pragma once
/// Collections of strings for list boxes: sorted by a comparison of the
/// caller's choosing, where a string that compares equal to one already
/// there is not inserted again, or unsorted, in insertion order.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvan {

class TStringCollection {
public:
    /// Negative, zero or positive, like strcmp.
    using Compare = std::function<int(std::string_view, std::string_view)>;

    /// A sorted collection; without `compare`, byte order.
    explicit TStringCollection(Compare compare = nullptr);
    /// An unsorted collection that keeps every string in insertion order.
    static TStringCollection unsorted();

    /// Inserts `item`; returns its index, or -1 when the collection is
    /// sorted and holds an equal string already.
    int insert(std::string item);
    /// The index of a string equal to `key` (by the comparison), or -1.
    int indexOf(std::string_view key) const;

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::string& at(std::size_t i) const { return items_.at(i); }
    const std::string& operator[](std::size_t i) const { return items_[i]; }
    void erase(std::size_t i) { items_.erase(items_.begin() + static_cast<long>(i)); }
    void clear() { items_.clear(); }
    const std::vector<std::string>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    Compare compare_;
    bool sorted_ = true;
    std::vector<std::string> items_;
};

/// Byte order, as unsigned characters.
int compareBytes(std::string_view a, std::string_view b);

}  // namespace korvan
