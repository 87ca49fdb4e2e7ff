#pragma once
/// What model code gives back instead of telling the user itself: success,
/// or a failure carrying the text the user is to see, with its reason
/// ("Error writing AREA1.HDR: No space left on device"). Only the code that
/// owns the screen shows it, and only once.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace korvan {

class [[nodiscard]] Status {
public:
    /// Success.
    Status() = default;
    static Status failure(std::string text) {
        Status s;
        s.failed_ = true;
        s.text_ = std::move(text);
        return s;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return !failed_; }
    /// The failure's text; empty on success.
    const std::string& text() const { return text_; }

    /// The same failure with the caller's own heading on a line above it
    /// ("Error updating area X" over "Error writing ...: reason"); success
    /// stays success.
    Status under(const std::string& heading) const {
        if (!failed_) return *this;
        return failure(text_.empty() ? heading : heading + "\n" + text_);
    }

private:
    bool failed_ = false;
    std::string text_;
};

/// A value, or the failure that kept it from being made.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    /// `failure` must be a failure: a success carries a value.
    Result(Status failure) : status_(std::move(failure)) {
        assert(!status_.ok());
        if (status_.ok()) status_ = Status::failure({});
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    /// Success when there is a value.
    const Status& status() const { return status_; }
    const std::string& text() const { return status_.text(); }

private:
    std::optional<T> value_;
    Status status_;
};

}  // namespace korvan
