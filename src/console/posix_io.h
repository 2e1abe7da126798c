#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/io.h"

namespace orifice {

/// A file descriptor as a buffered byte output.
class FdSink : public ByteSink {
public:
    /// `name` names the stream in the message of a failed write ("standard output").
    FdSink(int fd, std::string_view name, bool report_failure) : fd_(fd), name_(name), report_(report_failure) {}
    void write(std::string_view bytes) override;
    void flush() override;

private:
    int fd_;
    std::string name_;
    bool report_;
    bool broken_ = false;
    std::string buf_;
};

/// A file descriptor as a byte input.
class FdSource : public ByteSource {
public:
    /// `interrupted` is called each time a signal interrupts a read, which
    /// then goes on.
    explicit FdSource(int fd, std::function<void()> interrupted = {})
        : fd_(fd), interrupted_(std::move(interrupted)) {}
    std::size_t read(char* buf, std::size_t n) override;
    bool unread(std::size_t n) override;

private:
    int fd_;
    std::function<void()> interrupted_;
};

/// The print spooler: each job goes to `lp -s -o raw`, found on PATH.
class LpSpooler : public Spooler {
public:
    JobResult submit(std::string_view job) override;
};

/// Runs a pause line with /bin/sh -c, on the program's own standard streams.
class ShellRunner : public CommandRunner {
public:
    /// `shell` is the path of the command interpreter.
    explicit ShellRunner(std::string shell = "/bin/sh") : shell_(std::move(shell)) {}
    CommandOutcome run(const std::string& line) override;

private:
    std::string shell_;
};

/// Writes all bytes to a file descriptor; returns 0 or the errno of the failure.
int write_all(int fd, std::string_view bytes);

}  // namespace orifice
