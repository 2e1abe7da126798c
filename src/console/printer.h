#pragma once

#include <string>
#include <string_view>

#include "console/io.h"

namespace orifice {

/// The printer output's bytes: collected sheet by sheet, each sheet handed to
/// the spooler as one job when its new-page record has been written.
class PrinterSink : public ByteSink {
public:
    /// With `hold_notices` (the screen is a terminal, whose next clearing would
    /// erase it at once) the line that says a sheet was not printed waits for
    /// `deliver_notices`.
    PrinterSink(Spooler& spooler, ByteSink& screen, ByteSink& error, bool hold_notices = false)
        : spooler_(&spooler), screen_(&screen), error_(&error), hold_(hold_notices) {}

    void write(std::string_view bytes) override { pending_.append(bytes); }
    void page_end() override { send(); }
    /// Sends whatever is pending (a sheet cut short), if anything.
    void flush() override {
        if (!pending_.empty()) send();
    }
    bool has_pending() const { return !pending_.empty(); }
    /// Writes the notices held back, if any, to the error output.
    void deliver_notices();

private:
    void send();

    Spooler* spooler_;
    ByteSink* screen_;  // flushed before a message so that the two keep their order
    ByteSink* error_;
    bool hold_;
    std::string pending_;
    std::string notices_;
};

}  // namespace orifice
