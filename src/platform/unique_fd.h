#pragma once
/// Owners for a raw file descriptor and a C stream, so that every return
/// path closes what was opened. close() reports the result, for writers
/// that must know whether the data reached the file.

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace korvan {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    /// Closes now; false when close fails (the last chance to hear of a
    /// failed write). Closing nothing succeeds.
    [[nodiscard]] bool close() {
        if (fd_ < 0) return true;
        return ::close(std::exchange(fd_, -1)) == 0;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

class UniqueFile {
public:
    UniqueFile() = default;
    explicit UniqueFile(std::FILE* f) : f_(f) {}
    ~UniqueFile() { reset(); }
    UniqueFile(UniqueFile&& other) noexcept : f_(std::exchange(other.f_, nullptr)) {}
    UniqueFile& operator=(UniqueFile&& other) noexcept {
        if (this != &other) {
            reset();
            f_ = std::exchange(other.f_, nullptr);
        }
        return *this;
    }
    UniqueFile(const UniqueFile&) = delete;
    UniqueFile& operator=(const UniqueFile&) = delete;

    std::FILE* get() const { return f_; }
    explicit operator bool() const { return f_ != nullptr; }
    /// Closes now; false when fclose fails. Closing nothing succeeds.
    [[nodiscard]] bool close() {
        if (!f_) return true;
        return std::fclose(std::exchange(f_, nullptr)) == 0;
    }
    void reset(std::FILE* f = nullptr) {
        if (f_) std::fclose(f_);
        f_ = f;
    }

private:
    std::FILE* f_ = nullptr;
};

}  // namespace korvan
