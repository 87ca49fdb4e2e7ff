#pragma once
/// Where a view's large buffer waits while its window is not the active
/// one: in an anonymous memory file (outside the heap) or in a named file
/// of the current directory. The content is the buffer byte for byte, with
/// no header; the view keeps every other detail itself. A disk copy stays
/// open and locked (flock) while its store lives, so that the owner of a
/// swap file is known: one that nobody holds was left by a program that
/// ended without cleaning up.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

namespace korvan {

class FileSystem;

/// The swap setting: where buffers go while their window is inactive.
enum SwapMode : std::uint16_t { kSwapNone = 0, kSwapMemory = 1, kSwapDisk = 2 };

class SwapStore {
public:
    /// `fileName` is the disk copy's name, used only in disk mode.
    explicit SwapStore(std::string fileName) : fileName_(std::move(fileName)) {}
    /// Erases the disk copy, if there is one.
    ~SwapStore();
    SwapStore(const SwapStore&) = delete;
    SwapStore& operator=(const SwapStore&) = delete;

    /// Keeps `size` bytes of `data` in the store of `mode`. False when the
    /// store cannot be made or written: then nothing is kept and the
    /// caller keeps its buffer.
    [[nodiscard]] bool put(std::uint16_t mode, const void* data, std::size_t size);
    /// Reads back exactly the `size` bytes put; false when they cannot all
    /// be had. The store stays as it is.
    [[nodiscard]] bool read(void* data, std::size_t size) const;
    /// The copy is back in memory: a memory copy is freed; a disk file
    /// stays until the store goes.
    void release();
    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
    std::uint16_t mode_ = kSwapNone;
    UniqueFd memory_;
    UniqueFd disk_;  ///< holds the lock on the disk copy
    bool onDisk_ = false;
};

/// Removes the swap files (E*.TMP, M*.SWP) of `dir` that no living store
/// holds: a running program, this one or another, keeps its own. Links
/// and anything that is not a plain file are left alone. Returns how many
/// went.
int removeStaleSwapFiles(FileSystem& fs, const std::string& dir);

}  // namespace korvan
