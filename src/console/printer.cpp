#include "console/printer.h"

#include "console/run_time_error.h"
#include "console/sjis.h"

namespace orifice {

namespace {
constexpr std::string_view kNotPrinted = "計算書は印刷されませんでした"_sj;
}

void PrinterSink::send() {
    JobResult r = spooler_->submit(pending_);
    pending_.clear();
    switch (r.status) {
        case JobResult::Status::printed:
            return;
        case JobResult::Status::no_space:
            throw kPrinterNoSpace;
        case JobResult::Status::read_only:
            throw kPrinterReadOnly;
        case JobResult::Status::failed:
            break;
    }
    std::string line = "orifice: ";
    line.append(kNotPrinted);
    line.append(" (the sheet was not printed): ");
    line.append(r.reason);
    line.append("\r\n");
    notices_.append(line);
    if (!hold_) deliver_notices();
}

void PrinterSink::deliver_notices() {
    if (notices_.empty()) return;
    screen_->flush();
    error_->write(notices_);
    error_->flush();
    notices_.clear();
}

}  // namespace orifice
