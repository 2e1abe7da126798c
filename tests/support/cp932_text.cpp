#include "support/cp932_text.h"

#include <iconv.h>

#include <cstdio>
#include <stdexcept>

namespace orifice::test {

namespace {

std::string convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    std::string out(in.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    char* op = out.data();
    std::size_t ol = out.size();
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        throw std::runtime_error("cannot convert test text: " + std::string(in));
    out.resize(out.size() - ol);
    return out;
}

struct Token {
    std::string_view name;
    char byte;
};
constexpr Token kTokens[] = {{"<CR>", '\r'}, {"<LF>", '\n'},  {"<ESC>", '\x1b'}, {"<FF>", '\f'},
                             {"<BS>", '\b'}, {"<TAB>", '\t'}, {"<NUL>", '\0'}};

}  // namespace

std::string encode(std::string_view readable, bool keep_newlines) {
    std::string out, plain;
    auto flush_plain = [&] {
        out += convert("CP932", "UTF-8", plain);
        plain.clear();
    };
    for (std::size_t i = 0; i < readable.size();) {
        char ch = readable[i];
        if (ch == '\n') {
            if (keep_newlines) plain += '\n';
            ++i;
            continue;
        }
        if (ch == '<') {
            std::string_view rest = readable.substr(i);
            if (rest.starts_with("<CRLF>")) {
                plain += "\r\n";
                i += 6;
                continue;
            }
            if (rest.size() >= 5 && rest[1] == 'x' && rest[4] == '>') {
                flush_plain();
                out += static_cast<char>(std::stoi(std::string(rest.substr(2, 2)), nullptr, 16));
                i += 5;
                continue;
            }
            bool matched = false;
            for (const Token& t : kTokens) {
                if (rest.starts_with(t.name)) {
                    plain += t.byte;
                    i += t.name.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        plain += ch;
        ++i;
    }
    flush_plain();
    return out;
}

std::string decode(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead && i + 1 < bytes.size()) {
            try {
                out += convert("UTF-8", "CP932", bytes.substr(i, 2));
                i += 2;
                continue;
            } catch (const std::exception&) {
            }
        }
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += "<CRLF>\n";
            i += 2;
            continue;
        }
        bool named = false;
        for (const Token& t : kTokens) {
            if (static_cast<char>(b) == t.byte) {
                out += t.name;
                named = true;
                break;
            }
        }
        if (!named) {
            if (b >= 0x20 && b < 0x7F) {
                out += static_cast<char>(b);
            } else if (b >= 0xA1 && b <= 0xDF) {
                out += convert("UTF-8", "CP932", bytes.substr(i, 1));
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "<x%02X>", b);
                out += hex;
            }
        }
        ++i;
    }
    return out;
}

}  // namespace orifice::test
