#pragma once

#include <string>
#include <string_view>

#include "console/io.h"

namespace orifice {

/// The printer output's bytes: collected sheet by sheet, each sheet handed to
/// the spooler as one job when its new-page record has been written.
class PrinterSink : public ByteSink {
public:
    PrinterSink(Spooler& spooler, ByteSink& screen, ByteSink& error)
        : spooler_(&spooler), screen_(&screen), error_(&error) {}

    void write(std::string_view bytes) override { pending_.append(bytes); }
    void page_end() override { send(); }
    /// Sends whatever is pending (a sheet cut short), if anything.
    void flush() override {
        if (!pending_.empty()) send();
    }
    bool has_pending() const { return !pending_.empty(); }

private:
    void send();

    Spooler* spooler_;
    ByteSink* screen_;  // flushed before a message so that the two keep their order
    ByteSink* error_;
    std::string pending_;
};

}  // namespace orifice
