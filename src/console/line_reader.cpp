#include "console/line_reader.h"

#include <cstring>

namespace orifice {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}

bool LineReader::line_ready() const {
    if (at_end_) return true;
    return std::memchr(buf_.data() + start_ + scanned_, '\n', buf_.size() - start_ - scanned_) != nullptr;
}

std::optional<std::string_view> LineReader::next_line() {
    for (;;) {
        const char* base = buf_.data() + start_;
        std::size_t avail = buf_.size() - start_;
        const void* lf = std::memchr(base + scanned_, '\n', avail - scanned_);
        if (lf != nullptr || (at_end_ && avail > 0)) {
            std::size_t len = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : avail;
            std::size_t next = start_ + len + (lf != nullptr ? 1 : 0);
            std::string_view line(base, len);
            if (lf != nullptr && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            start_ = next;
            scanned_ = 0;
            return line;
        }
        if (at_end_) return std::nullopt;
        scanned_ = avail;
        // Drop the lines already handed out before reading more.
        if (start_ > 0) {
            buf_.erase(0, start_);
            start_ = 0;
        }
        std::size_t old = buf_.size();
        buf_.resize(old + kChunk);
        std::size_t n = source_->read(buf_.data() + old, kChunk);
        buf_.resize(old + n);
        if (n == 0) at_end_ = true;
    }
}

}  // namespace orifice
