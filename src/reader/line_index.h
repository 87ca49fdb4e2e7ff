#pragma once
/// Random access to the lines of a text file of any size: the byte offset
/// of every line start goes into a temporary index file FC<n>.TMP (the
/// smallest n free in the index directory), so only the lines shown are
/// read and memory does not grow with the file. The index file is removed
/// when the object goes.

#include <memory>
#include <string>

#include "platform/disk.h"
#include "platform/unique_fd.h"
#include "tv/tlistviewer.h"

namespace korvan {

class TLineIndex {
public:
    /// Indexes `fileName`; the index file is made in `indexDir` ("" for the
    /// working directory, else ending in "/"). isOpen() is false when the
    /// text file cannot be read (a read failing part way included) or the
    /// index file cannot be made. Every file step goes through `fs`.
    TLineIndex(const std::string& fileName, const std::string& indexDir, FileSystem& fs);
    ~TLineIndex();
    TLineIndex(const TLineIndex&) = delete;
    TLineIndex& operator=(const TLineIndex&) = delete;

    bool isOpen() const { return open_; }
    /// Line feeds + 1; 0 when not open.
    long lineCount() const { return lineCount_; }
    /// The longest line's length (bytes before its line feed).
    long maxWidth() const { return maxWidth_; }
    const std::string& indexName() const { return indexName_; }

    /// Line k (0-based): up to 255 characters before its CR or LF. False
    /// for a k outside the index; a line the file no longer has reads as
    /// empty.
    bool getLine(long k, std::string* line) const;

private:
    void buildIndex(const std::string& dir);

    FileSystem& fs_;
    UniqueFd text_;
    UniqueFd index_;
    std::string indexName_;
    long lineCount_ = 0;
    long maxWidth_ = 0;
    bool open_ = false;
};

/// A list whose item k is line k of a TLineIndex, read when it is drawn.
class TFileLinesListBox : public TListViewer {
public:
    TFileLinesListBox(const TRect& bounds, TScrollBar* vScrollBar);

    std::string getText(int item, int maxLen) override;
    /// Shows `index` (none: an empty list), focusing its first line.
    void newIndex(std::unique_ptr<TLineIndex> index);
    TLineIndex* index() const { return index_.get(); }

private:
    std::unique_ptr<TLineIndex> index_;
};

}  // namespace korvan
