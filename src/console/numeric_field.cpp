#include "console/numeric_field.h"

#include <algorithm>
#include <bit>
#include <cstdint>

// A float is m * 2^q with an integer m below 2^24, so its decimal expansion is
// finite and every digit of it can be had with integer arithmetic. The field
// needs only the digits down to one place past the rounding place: with the
// rounding place at 10^-k, T = floor(|v| * 10^(k+1)) holds them, the first
// dropped digit is T mod 10, and rounding half up gives (T + 5) / 10.

namespace orifice {
namespace {

constexpr int kSignificant = 7;

constexpr std::uint64_t kPow10[] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

// Unsigned integer of up to 256 bits in 32-bit limbs, lowest first. The
// largest number formed is below 2^24 * 10^53 < 2^201.
struct Wide {
    static constexpr int kLimbs = 8;
    std::uint32_t limb[kLimbs] = {};
    int size = 0;

    explicit Wide(std::uint32_t v) {
        limb[0] = v;
        size = v != 0 ? 1 : 0;
    }

    void shift_left(int bits) {
        const int words = bits / 32;
        const int rest = bits % 32;
        if (size == 0) return;
        int top = std::min(size + words + 1, kLimbs);
        for (int i = top - 1; i >= 0; --i) {
            std::uint64_t hi = i - words >= 0 && i - words < size ? limb[i - words] : 0;
            std::uint64_t lo = i - words - 1 >= 0 && i - words - 1 < size ? limb[i - words - 1] : 0;
            std::uint64_t both = (hi << 32) | lo;
            limb[i] = static_cast<std::uint32_t>(both >> (32 - rest));
        }
        size = top;
        trim();
    }

    void shift_right(int bits) {
        const int words = bits / 32;
        const int rest = bits % 32;
        if (words >= size) {
            size = 0;
            return;
        }
        for (int i = 0; i < size - words; ++i) {
            std::uint64_t lo = limb[i + words];
            std::uint64_t hi = i + words + 1 < std::min(size, kLimbs) ? limb[i + words + 1] : 0;
            limb[i] = static_cast<std::uint32_t>(((hi << 32) | lo) >> rest);
        }
        size -= words;
        trim();
    }

    void multiply(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size; ++i) {
            std::uint64_t p = std::uint64_t{limb[i]} * f + carry;
            limb[i] = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0 && size < kLimbs) limb[size++] = static_cast<std::uint32_t>(carry);
    }

    void divide(std::uint32_t f) {
        std::uint64_t rem = 0;
        for (int i = size - 1; i >= 0; --i) {
            std::uint64_t cur = (rem << 32) | limb[i];
            limb[i] = static_cast<std::uint32_t>(cur / f);
            rem = cur % f;
        }
        trim();
    }

    void trim() {
        while (size > 0 && limb[size - 1] == 0) --size;
    }

    std::uint64_t low64() const {
        std::uint64_t v = size > 0 ? limb[0] : 0;
        if (size > 1) v |= std::uint64_t{limb[1]} << 32;
        return v;
    }
};

/// floor(m * 2^q * 10^p), for results below 2^64.
std::uint64_t scaled_floor(std::uint32_t m, int q, int p) {
    if (q <= 0 && p >= 0 && p <= 11 && q > -64) return (m * kPow10[p]) >> -q;
    if (q >= 0 && q <= 39 && p <= 0 && p >= -19) return (std::uint64_t{m} << q) / kPow10[-p];
    Wide x(m);
    if (q > 0) x.shift_left(q);
    for (int up = p; up > 0; up -= 9) x.multiply(static_cast<std::uint32_t>(kPow10[std::min(up, 9)]));
    if (q < 0) x.shift_right(-q);
    for (int down = -p; down > 0; down -= 9) x.divide(static_cast<std::uint32_t>(kPow10[std::min(down, 9)]));
    return x.low64();
}

/// Decimal digits of v, at least 1.
int digit_count(std::uint64_t v) {
    int n = 1;
    while (n < 20 && v >= kPow10[n]) ++n;
    return n;
}

/// Decimals to round at for d places when the first non-zero digit is at 10^e.
int rounding_decimals(int d, int e) { return d > kSignificant - 1 - e ? kSignificant - 1 - e : d; }

}  // namespace

void append_numeric_field(std::string& out, float value, int w, int d) {
    if (w <= 0) return;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased == 0xFF || d < 0) {
        out.append(static_cast<std::size_t>(w), '*');
        return;
    }
    const std::uint32_t m = biased != 0 ? (bits & 0x7FFFFF) | 0x800000 : bits & 0x7FFFFF;
    const int q = biased != 0 ? biased - 150 : -149;

    // Rounded magnitude: n * 10^-k, with k <= d.
    std::uint64_t n = 0;
    int k = d;
    if (m != 0) {
        const int log2 = q + std::bit_width(m) - 1;
        // floor(log2 * log10(2)); the first non-zero digit is at this power of
        // ten or the next one up, which the digits of t settle.
        const int e_guess = (log2 * 78913) >> 18;
        k = rounding_decimals(d, e_guess);
        std::uint64_t t = 0;
        for (int pass = 0; pass < 3; ++pass) {
            t = scaled_floor(m, q, k + 1);
            if (t == 0) break;
            const int e = digit_count(t) - k - 2;
            const int again = rounding_decimals(d, e);
            if (again == k) break;
            k = again;
        }
        n = (t + 5) / 10;
    }

    char digits[20];
    int nd = 0;
    for (std::uint64_t v = n; v != 0; v /= 10) digits[nd++] = static_cast<char>('0' + v % 10);
    std::reverse(digits, digits + nd);

    // Digit string: the nd digits of n, then zeros for the places after the
    // rounding place; its last d digits are the decimals.
    const long long zeros = n != 0 ? static_cast<long long>(d) - k : 0;
    const long long all = nd + zeros;
    const long long whole = all > d ? all - d : 0;
    const bool minus = negative && n != 0;
    const long long length = (minus ? 1 : 0) + whole + 1 + d;
    if (length > w) {
        out.append(static_cast<std::size_t>(w), '*');
        return;
    }

    out.append(static_cast<std::size_t>(w - length), ' ');
    if (minus) out += '-';
    if (whole > 0) {
        const int lead = static_cast<int>(std::min<long long>(whole, nd));
        out.append(digits, static_cast<std::size_t>(lead));
        out.append(static_cast<std::size_t>(whole - lead), '0');
        out += '.';
        out.append(digits + lead, static_cast<std::size_t>(nd - lead));
        out.append(static_cast<std::size_t>(all - std::max<long long>(whole, nd)), '0');
    } else {
        out += '.';
        out.append(static_cast<std::size_t>(d - all), '0');
        out.append(digits, static_cast<std::size_t>(nd));
        out.append(static_cast<std::size_t>(zeros), '0');
    }
}

std::string numeric_field(float value, int w, int d) {
    std::string out;
    out.reserve(static_cast<std::size_t>(std::max(w, 0)));
    append_numeric_field(out, value, w, d);
    return out;
}

}  // namespace orifice
