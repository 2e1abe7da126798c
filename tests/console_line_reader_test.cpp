// Splitting the keyboard input into lines: the line ends, the lines cut at
// 64 KiB whatever the chunks the input comes in, and the memory a line costs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "console/line_reader.h"

// Every allocation of this test program is counted, so that the memory a line
// costs is measured rather than assumed.
namespace {
constexpr std::size_t kHeader = 16;  // keeps the alignment of new
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
}  // namespace

void* operator new(std::size_t n) {
    void* block = std::malloc(n + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    std::memcpy(block, &n, sizeof n);
    const std::size_t live = g_live += n;
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - kHeader;
    std::size_t n;
    std::memcpy(&n, block, sizeof n);
    g_live -= n;
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace orifice {
namespace {

/// Input handed out at most `piece` bytes a read, as a pipe or a terminal may, and one byte a read around
/// the place where a long line is cut.
struct PiecewiseSource : ByteSource {
    std::string data;
    std::size_t piece;
    std::size_t pos = 0;
    PiecewiseSource(std::string d, std::size_t p) : data(std::move(d)), piece(p) {}
    std::size_t read(char* buf, std::size_t n) override {
        const bool near_cut = pos + 8 >= kMaxLineBytes && pos <= kMaxLineBytes + 8;
        n = std::min({n, near_cut ? std::size_t{1} : piece, data.size() - pos});
        std::memcpy(buf, data.data() + pos, n);
        pos += n;
        return n;
    }
};

/// One line of `length` bytes of 'x' and then "\nnext\n", made as it is read and never held whole; counts
/// the bytes it has handed out.
struct CountingSource : ByteSource {
    std::size_t length;
    std::size_t delivered = 0;
    explicit CountingSource(std::size_t n) : length(n) {}
    std::size_t read(char* buf, std::size_t n) override {
        static constexpr std::string_view kTail = "\nnext\n";
        std::size_t i = 0;
        for (; i < n && delivered < length + kTail.size(); ++i, ++delivered)
            buf[i] = delivered < length ? 'x' : kTail[delivered - length];
        return i;
    }
};

/// A line as read, and whether its skipped part held text.
struct Read {
    std::string line;
    bool cut_text;
    bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* os) {
    *os << '"'
        << (r.line.size() > 40 ? r.line.substr(0, 20) + "..." + r.line.substr(r.line.size() - 20) : r.line)
        << "\" (" << r.line.size() << " bytes)" << (r.cut_text ? " cut text" : "");
}

/// Every line of `input`, read from pieces of `piece` bytes.
std::vector<Read> lines_of(const std::string& input, std::size_t piece) {
    PiecewiseSource source(input, piece);
    LineReader reader(source);
    std::vector<Read> lines;
    while (std::optional<std::string_view> l = reader.next_line())
        lines.push_back({std::string(*l), reader.cut_text()});
    return lines;
}

/// The chunk sizes every case is read in: one byte, odd sizes, a whole 64 KiB and more.
constexpr std::size_t kPieces[] = {1, 7, 4093, 64 * 1024, 1 << 20};
/// The same for long lines, read one byte at a time only around the cut.
constexpr std::size_t kLongPieces[] = {4093, 64 * 1024 - 1, 64 * 1024, 1 << 20};

TEST(LineReader, LineEnds) {
    const struct {
        const char* what;
        std::string input;
        std::vector<Read> lines;
    } kCases[] = {
        {"LF", "ab\ncd\n", {{"ab", false}, {"cd", false}}},
        {"CR LF: the CR is dropped", "ab\r\ncd\r\n", {{"ab", false}, {"cd", false}}},
        {"a last line without LF counts", "ab\ncd", {{"ab", false}, {"cd", false}}},
        {"a lone CR is kept", "a\rb\n", {{"a\rb", false}}},
        {"a CR before CR LF: only the last one is dropped", "ab\r\r\n", {{"ab\r", false}}},
        {"a CR ending the input without LF is kept", "ab\r", {{"ab\r", false}}},
        {"empty lines", "\n\r\n\n", {{"", false}, {"", false}, {"", false}}},
        {"no input", "", {}},
        {"a NUL byte is an ordinary byte", std::string("a\0b\n", 4), {{std::string("a\0b", 3), false}}},
    };
    for (const auto& c : kCases) {
        for (const std::size_t piece : kPieces) {
            EXPECT_EQ(lines_of(c.input, piece), c.lines) << c.what << ", pieces of " << piece;
        }
    }
}

TEST(LineReader, LongLinesAreCutAt64KiB) {
    const std::string full(kMaxLineBytes, 'y');
    const std::string one_less(kMaxLineBytes - 1, 'y');
    const struct {
        const char* what;
        std::string input;
        std::vector<Read> lines;
    } kCases[] = {
        {"exactly 64 KiB is whole", full + "\nz\n", {{full, false}, {"z", false}}},
        {"exactly 64 KiB and CR LF", full + "\r\nz\n", {{full, false}, {"z", false}}},
        {"one byte less and CR LF", one_less + "\r\nz\n", {{one_less, false}, {"z", false}}},
        {"one byte more", full + "q\nz\n", {{full, true}, {"z", false}}},
        {"a CR that ends the kept part stays", one_less + "\rq\n", {{one_less + "\r", true}}},
        {"blanks and tabs after the cut", full + " \t \t\r\nz\n", {{full, false}, {"z", false}}},
        {"a lone CR after the cut", full + "\r \nz\n", {{full, true}, {"z", false}}},
        {"two CRs before the LF after the cut", full + "\r\r\n", {{full, true}}},
        {"text after blanks after the cut", full + std::string(100000, ' ') + "q\n", {{full, true}}},
        {"a cut last line without LF", full + "qq", {{full, true}}},
        {"a cut last line of blanks ending in CR", full + "  \r", {{full, true}}},
        {"a cut last line of blanks", full + "  \t", {{full, false}}},
        {"the next line after a cut is whole", full + "q\r\n" + full + "\r\n", {{full, true}, {full, false}}},
    };
    for (const auto& c : kCases) {
        for (const std::size_t piece : kLongPieces) {
            EXPECT_EQ(lines_of(c.input, piece), c.lines) << c.what << ", pieces of " << piece;
        }
    }
}

TEST(LineReader, ATenMegabyteLineCostsNoMoreThanACutOne) {
    constexpr std::size_t kTenMegabytes = 10 * 1000 * 1000;
    CountingSource source(kTenMegabytes);
    LineReader reader(source);
    const std::size_t before = g_live.load();
    g_peak = before;
    std::optional<std::string_view> line = reader.next_line();
    const std::size_t peak = g_peak.load() - before;

    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), kMaxLineBytes);
    EXPECT_TRUE(reader.cut_text());
    // The whole line was read and skipped, not left unread.
    EXPECT_GE(source.delivered, kTenMegabytes + 1);
    // The kept part and one chunk read beside it, with the growth of a string: far below the line.
    EXPECT_LE(peak, 4 * kMaxLineBytes) << "bytes held for a line of " << kTenMegabytes;

    line = reader.next_line();
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, "next");
    EXPECT_FALSE(reader.cut_text());
    EXPECT_FALSE(reader.next_line());
}

}  // namespace
}  // namespace orifice
