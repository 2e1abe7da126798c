#include "console/line_reader.h"

#include <cstring>

namespace orifice {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}

bool LineReader::line_ready() const {
    return std::memchr(buf_.data() + start_ + scanned_, '\n', buf_.size() - start_ - scanned_) != nullptr;
}

void LineReader::skip(std::string_view rest) {
    for (char c : rest) {
        // A CR followed by anything but the LF is part of the line.
        if (pending_cr_) cut_text_ = true;
        pending_cr_ = c == '\r';
        if (c != ' ' && c != '\t' && c != '\r') cut_text_ = true;
    }
}

std::optional<std::string_view> LineReader::next_line() {
    cut_text_ = false;
    for (;;) {
        const char* base = buf_.data() + start_;
        const std::size_t avail = buf_.size() - start_;
        const void* lf = std::memchr(base + scanned_, '\n', avail - scanned_);
        if (lf != nullptr) {
            const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
            std::string_view line(base, len);
            if (cutting_ || len > kMaxLineBytes) {
                skip(line.substr(kMaxLineBytes));  // a CR left pending is the one before the LF
                line = line.substr(0, kMaxLineBytes);
            } else if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            start_ += len + 1;
            scanned_ = 0;
            cutting_ = false;
            pending_cr_ = false;
            return line;
        }
        // Drop the lines already handed out before reading more.
        if (start_ > 0) {
            buf_.erase(0, start_);
            start_ = 0;
        }
        if (buf_.size() > kMaxLineBytes) {
            skip(std::string_view(buf_).substr(kMaxLineBytes));
            buf_.resize(kMaxLineBytes);
            cutting_ = true;
        }
        scanned_ = buf_.size();
        const std::size_t old = buf_.size();
        buf_.resize(old + kChunk);
        const std::size_t n = source_->read(buf_.data() + old, kChunk);
        buf_.resize(old + n);
        if (n == 0) {
            if (buf_.empty()) return std::nullopt;
            // A last line without a line end still counts, a CR at its end included.
            if (pending_cr_) cut_text_ = true;
            start_ = buf_.size();
            scanned_ = 0;
            cutting_ = false;
            pending_cr_ = false;
            return std::string_view(buf_);
        }
    }
}

void LineReader::give_back() {
    const std::size_t ahead = buf_.size() - start_;
    if (ahead > 0 && source_->unread(ahead)) {
        buf_.clear();
        start_ = 0;
        scanned_ = 0;
    }
}

}  // namespace orifice
