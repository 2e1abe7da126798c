#pragma once

// Readable forms of code page 932 bytes for tests: expected output is written
// as UTF-8 with the control bytes as visible tokens.
//   <CRLF> <CR> <LF> <ESC> <FF> <BS> <TAB> <NUL> <xNN> (any byte, hex)

#include <string>
#include <string_view>

namespace orifice::test {

/// UTF-8 text with tokens -> the bytes it stands for, in code page 932.
/// Line ends of the text itself are kept as LF when `keep_newlines`,
/// dropped otherwise.
std::string encode(std::string_view readable, bool keep_newlines = false);

/// Bytes in code page 932 -> UTF-8 with tokens, one output line per CR LF.
std::string decode(std::string_view bytes);

}  // namespace orifice::test
