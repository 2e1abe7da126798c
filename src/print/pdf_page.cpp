// Placeholder until the cairo renderer lands: a PDF header and one comment
// line per job, so that the callers can be built and tested.
#include "print/pdf_page.h"

namespace orifice::print {

struct PdfDocument::Impl {
    std::function<void(std::string_view)> sink;
    int pages = 0;
};

PdfDocument::PdfDocument(std::function<void(std::string_view)> sink) : impl_(std::make_unique<Impl>()) {
    impl_->sink = std::move(sink);
    impl_->sink("%PDF-1.5\n");
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::add_job(std::string_view job) {
    ++impl_->pages;
    impl_->sink("% page of " + std::to_string(job.size()) + " bytes\n");
}

void PdfDocument::finish() { impl_->sink("%%EOF\n"); }

int PdfDocument::pages() const { return impl_->pages; }

std::string render_job_pdf(std::string_view job) {
    std::string out;
    PdfDocument doc([&out](std::string_view b) { out.append(b); });
    doc.add_job(job);
    doc.finish();
    return out;
}

}  // namespace orifice::print
