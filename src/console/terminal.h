#pragma once

// The program speaks code page 932; most terminals today speak UTF-8. At such
// a terminal the console converts what it writes to the screen (and the error
// output) to UTF-8 as it writes it, and what the user types to code page 932
// before an answer field is taken. Everywhere else bytes pass unchanged.

#include <iconv.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/io.h"

namespace orifice {

/// True when the character set of the user's locale is UTF-8: the codeset of
/// `setlocale(LC_ALL, "")` when that succeeded, otherwise the first set of
/// LC_ALL, LC_CTYPE and LANG (a locale that is not installed still says what
/// the terminal speaks).
bool locale_is_utf8(const char* setlocale_result, const char* codeset, const char* lc_all, const char* lc_ctype,
                    const char* lang);

/// A conversion between code page 932 and UTF-8 (glibc's CP932 tables).
class Cp932Converter {
public:
    Cp932Converter();
    ~Cp932Converter();
    Cp932Converter(const Cp932Converter&) = delete;
    Cp932Converter& operator=(const Cp932Converter&) = delete;

    /// Code page 932 -> UTF-8. A byte that starts no valid character becomes
    /// "?"; a lead byte at the very end is left in `rest` for the next call.
    void to_utf8(std::string_view in, std::string& out, std::string& rest);
    /// UTF-8 -> code page 932; a character code page 932 cannot hold, or a
    /// byte that is not UTF-8, becomes "?".
    std::string to_cp932(std::string_view in);

private:
    iconv_t to_utf8_;
    iconv_t to_cp932_;
};

/// A byte output at a UTF-8 terminal: code page 932 in, UTF-8 out.
class Utf8TerminalSink : public ByteSink {
public:
    explicit Utf8TerminalSink(ByteSink& terminal) : terminal_(&terminal) {}
    void write(std::string_view bytes) override;
    void flush() override { terminal_->flush(); }

private:
    ByteSink* terminal_;
    Cp932Converter conv_;
    std::string rest_;
    std::string buf_;
};

/// Typed lines at a UTF-8 terminal.
class Utf8TerminalCodec : public TerminalCodec {
public:
    std::string to_cp932(std::string_view typed) override { return conv_.to_cp932(typed); }
    std::size_t characters(std::string_view typed) override;

private:
    Cp932Converter conv_;
};

}  // namespace orifice
