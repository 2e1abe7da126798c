#pragma once

// The byte streams the console works on. The program wires them to the real
// file descriptors, the print spooler and the shell; tests and the fuzz
// target wire them to memory.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orifice {

/// A byte output (the screen, the error output, a printer job's buffer).
class ByteSink {
public:
    virtual ~ByteSink() = default;
    /// Writes bytes; may buffer them until `flush`.
    virtual void write(std::string_view bytes) = 0;
    /// Hands buffered bytes on.
    virtual void flush() {}
    /// Called after a new-page record has been written: the end of a sheet.
    virtual void page_end() {}
};

/// A byte input (the keyboard).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// Reads up to n bytes into buf; 0 means the end of the input.
    virtual std::size_t read(char* buf, std::size_t n) = 0;
    /// Moves the input back by n bytes read but not used, where it can (a
    /// file); false where it cannot (a pipe, a terminal).
    virtual bool unread(std::size_t /*n*/) { return false; }
};

/// How a print job ended.
struct JobResult {
    enum class Status { printed, failed, no_space, read_only };
    Status status = Status::printed;
    std::string reason;  ///< why the job was not printed, one line, empty when printed
};

/// The system print spooler: one call is one print job.
class Spooler {
public:
    virtual ~Spooler() = default;
    /// Hands a whole job to the spooler and waits until it has taken it.
    virtual JobResult submit(std::string_view job) = 0;
    /// Why no job can be printed at all (no spooler to start), or nothing when one may be.
    virtual std::optional<std::string> unavailable() { return std::nullopt; }
};

/// Makes the printed page of a sheet: the printer stream of one job as a PDF.
class PageRenderer {
public:
    virtual ~PageRenderer() = default;
    /// The PDF document of one job's printer stream; throws std::exception (what() one line).
    virtual std::string pdf(std::string_view job) = 0;
};

/// Keeps sheets as files.
class SheetArchive {
public:
    virtual ~SheetArchive() = default;
    /// Keeps one sheet's PDF under a name made from its TAG number (code page 932, 20 bytes);
    /// throws std::exception whose what() names the file and the reason in one line.
    virtual void keep(std::string_view tag_cp932, std::string_view pdf) = 0;
};

/// How a pause line ended: run (whatever the command itself then did), or not run and why.
struct CommandOutcome {
    bool ran = true;
    std::string reason;  ///< why the line was not run, one line; empty when it ran
};

/// The reason given for a command line longer than the system takes.
inline constexpr std::string_view kCommandTooLong = "it is too long";

/// Runs a command line typed at a pause.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    /// Runs the line through the system's command interpreter and waits for it.
    virtual CommandOutcome run(const std::string& line) = 0;
};

}  // namespace orifice
