#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/io.h"

namespace orifice {

/// Splits the keyboard input into lines. A line ends at LF; a CR right before
/// the LF is dropped; a last line without LF still counts. Lines may be of any
/// length. At a terminal the end of the input (Ctrl-D) ends one read only:
/// the next read waits for the keyboard again.
class LineReader {
public:
    explicit LineReader(ByteSource& source) : source_(&source) {}

    /// True when the next line can be returned without waiting for input.
    bool line_ready() const;
    /// The next line without its line end, or nothing at the end of the input.
    /// The view is valid until the next call.
    std::optional<std::string_view> next_line();
    /// Hands the bytes read ahead back to the input where it can take them,
    /// so that a command run now reads on from the next line.
    void give_back();

private:
    ByteSource* source_;
    std::string buf_;
    std::size_t start_ = 0;     // first byte of the next line in buf_
    std::size_t scanned_ = 0;   // bytes from start_ already known to hold no LF
};

}  // namespace orifice
