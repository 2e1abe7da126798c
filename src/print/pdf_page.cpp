// The drawing of laid-out pages: cairo's PDF surface, the fonts found
// through fontconfig, and every glyph put at the x of its column.
#include "print/pdf_page.h"

#include <cstring>
#include <exception>
#include <vector>

#include "print/cairo_api.h"
#include "print/line_printer.h"

namespace orifice::print {

namespace {

const CairoApi& api() { return cairo_api(); }

constexpr double kPointsPerMm = 72.0 / 25.4;
/// A4 portrait, 210 mm x 297 mm, in points.
constexpr double kPageWidth = 210 * kPointsPerMm;   // 595.28 pt
constexpr double kPageHeight = 297 * kPointsPerMm;  // 841.89 pt
/// The em of the font, pt: a half-width glyph of the fixed-pitch font is
/// half of it, so one column is 5.5 pt (about 13 characters per inch).
constexpr double kFontSize = 11;
/// The width of one column, pt.
constexpr double kColumnPitch = kFontSize / 2;
/// The distance from one line's baseline to the next, pt (about 5.3 lines per inch).
constexpr double kLinePitch = 13.5;
/// Columns of the frame that is centred on the page; the sheet uses about 70 of them.
constexpr int kFrameColumns = 80;
/// From the left edge of the paper to the left side of column 1, pt (27.4 mm).
constexpr double kLeftMargin = (kPageWidth - kFrameColumns * kColumnPitch) / 2;
/// From the top edge of the paper to the top of line 1, pt.
constexpr double kTopMargin = 18 * kPointsPerMm;
/// The least paper left free under the last line and right of the last column, pt.
constexpr double kBottomMargin = 12 * kPointsPerMm;
constexpr double kRightMargin = 10 * kPointsPerMm;
/// From the top of a line to its baseline, pt: the ascent of the font's glyphs.
constexpr double kBaselineOffset = 0.88 * kFontSize;

/// Lines and columns of the page: 56 lines of 88 columns.
constexpr PageGrid kGrid{static_cast<int>((kPageHeight - kTopMargin - kBottomMargin) / kLinePitch),
                         static_cast<int>((kPageWidth - kLeftMargin - kRightMargin) / kColumnPitch)};
static_assert(kGrid.lines == PageGrid{}.lines && kGrid.columns == PageGrid{}.columns);

/// The fixed-pitch font of the page, and the one for the few characters it lacks.
constexpr const char* kFontFamily = "IPAGothic";
constexpr const char* kFallbackFamily = "Noto Sans Mono CJK JP";

/// One font found through fontconfig: the cairo face and the characters of
/// the basic multilingual plane it has (every character of code page 932 lies there).
struct Font {
    cairo_font_face_t* face = nullptr;
    std::vector<bool> covers;  // indexed by the character
    bool has(char32_t c) const { return face != nullptr && c < covers.size() && covers[c]; }
};

/// The font of a family, or an empty Font when fontconfig has no font of that family.
Font find_font(const char* family) {
    FcPattern* want = api().FcPatternCreate();
    if (want == nullptr) return {};
    api().FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    api().FcConfigSubstitute(nullptr, want, FcMatchPattern);
    api().FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* got = api().FcFontMatch(nullptr, want, &result);
    api().FcPatternDestroy(want);
    if (got == nullptr) return {};
    // fontconfig always offers some font; only one of the family asked for will do.
    bool same_family = false;
    FcChar8* name = nullptr;
    for (int i = 0; !same_family && api().FcPatternGetString(got, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        same_family = std::strcmp(reinterpret_cast<const char*>(name), family) == 0;
    FcCharSet* charset = nullptr;  // belongs to the pattern
    if (!same_family || api().FcPatternGetCharSet(got, FC_CHARSET, 0, &charset) != FcResultMatch) {
        api().FcPatternDestroy(got);
        return {};
    }
    Font f;
    f.covers.resize(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) f.covers[c] = api().FcCharSetHasChar(charset, c) != 0;
    f.face = api().cairo_ft_font_face_create_for_pattern(got);
    api().FcPatternDestroy(got);
    if (api().cairo_font_face_status(f.face) != CAIRO_STATUS_SUCCESS) {
        api().cairo_font_face_destroy(f.face);
        return {};
    }
    return f;
}

/// The fonts of the page, found once per process.
struct Fonts {
    Fonts() : main(find_font(kFontFamily)), fallback(find_font(kFallbackFamily)) {
        if (main.face == nullptr)
            throw RenderError(std::string("the font ") + kFontFamily +
                              " was not found (Debian package fonts-ipafont-gothic)");
    }
    Font main;
    Font fallback;  // face is null when it is not installed: its characters then print as "?"
};

const Fonts& fonts() {
    static const Fonts f;  // a failure is retried on the next call
    return f;
}

/// The glyphs of one font on one page, each at its own position.
struct GlyphRun {
    std::string text;  // UTF-8, one character per glyph
    std::vector<cairo_glyph_t> positions;
    std::vector<cairo_text_cluster_t> clusters;

    void add(char32_t c, double x, double y) {
        std::string u;
        append_utf8(u, c);
        text += u;
        positions.push_back({0, x, y});
        clusters.push_back({static_cast<int>(u.size()), 1});
    }
};

}  // namespace

struct PdfDocument::Impl {
    std::function<void(std::string_view)> sink;
    bool discard = false;           // set when the document is dropped unfinished
    std::exception_ptr sink_error;  // what the sink threw, to be thrown again outside cairo
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int pages = 0;

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<Impl*>(closure);
        if (self->discard || self->sink_error)
            return self->discard ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
        try {
            self->sink(std::string_view(reinterpret_cast<const char*>(data), length));
        } catch (...) {
            self->sink_error = std::current_exception();
            return CAIRO_STATUS_WRITE_ERROR;
        }
        return CAIRO_STATUS_SUCCESS;
    }

    void check(const char* doing) {
        if (sink_error) std::rethrow_exception(sink_error);
        cairo_status_t s = api().cairo_status(cr);
        if (s == CAIRO_STATUS_SUCCESS) s = api().cairo_surface_status(surface);
        if (s != CAIRO_STATUS_SUCCESS)
            throw RenderError(std::string("the PDF page could not be ") + doing + ": " +
                              api().cairo_status_to_string(s));
    }

    void draw_run(const Font& font, GlyphRun& run) {
        if (run.positions.empty()) return;
        api().cairo_set_font_face(cr, font.face);
        api().cairo_set_font_size(cr, kFontSize);
        cairo_scaled_font_t* scaled = api().cairo_get_scaled_font(cr);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        cairo_status_t s = api().cairo_scaled_font_text_to_glyphs(scaled, 0, 0, run.text.data(),
                                                                  static_cast<int>(run.text.size()), &glyphs,
                                                                  &count, nullptr, nullptr, nullptr);
        if (s != CAIRO_STATUS_SUCCESS || count != static_cast<int>(run.positions.size())) {
            if (glyphs != nullptr) api().cairo_glyph_free(glyphs);
            throw RenderError(
                std::string("the glyphs of the font could not be found: ") +
                api().cairo_status_to_string(s != CAIRO_STATUS_SUCCESS ? s : CAIRO_STATUS_INVALID_STRING));
        }
        for (int i = 0; i < count; ++i) {
            run.positions[static_cast<std::size_t>(i)].index = glyphs[i].index;
        }
        api().cairo_glyph_free(glyphs);
        api().cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()),
                                     run.positions.data(), count, run.clusters.data(),
                                     static_cast<int>(run.clusters.size()),
                                     static_cast<cairo_text_cluster_flags_t>(0));
    }

    void draw(const Page& page) {
        const Fonts& f = fonts();
        GlyphRun main_run, fallback_run;
        for (std::size_t l = 0; l < page.lines.size(); ++l) {
            const double y = kTopMargin + static_cast<double>(l) * kLinePitch + kBaselineOffset;
            for (const Cell& c : page.lines[l].cells) {
                const double x = kLeftMargin + (c.column - 1) * kColumnPitch;
                if (f.main.has(c.ch)) {
                    main_run.add(c.ch, x, y);
                } else if (f.fallback.has(c.ch)) {
                    fallback_run.add(c.ch, x, y);
                } else {
                    for (int k = 0; k < c.width; ++k) main_run.add(U'?', x + k * kColumnPitch, y);
                }
            }
        }
        api().cairo_set_source_rgb(cr, 0, 0, 0);
        draw_run(f.main, main_run);
        draw_run(f.fallback, fallback_run);
        api().cairo_show_page(cr);
        check("drawn");
        ++pages;
    }
};

PdfDocument::PdfDocument(std::function<void(std::string_view)> sink) : impl_(std::make_unique<Impl>()) {
    impl_->sink = std::move(sink);
    fonts();  // a missing font is told before any byte is written
    impl_->surface =
        api().cairo_pdf_surface_create_for_stream(&Impl::write, impl_.get(), kPageWidth, kPageHeight);
    impl_->cr = api().cairo_create(impl_->surface);
    api().cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATOR, "orifice");
    try {
        impl_->check("started");
    } catch (...) {
        impl_->discard = true;
        api().cairo_destroy(impl_->cr);
        api().cairo_surface_destroy(impl_->surface);
        throw;
    }
}

PdfDocument::~PdfDocument() {
    impl_->discard = true;  // an unfinished document writes nothing more
    api().cairo_destroy(impl_->cr);
    api().cairo_surface_destroy(impl_->surface);
}

void PdfDocument::add_job(std::string_view job) {
    impl_->check("drawn");
    for (const Page& page : lay_out(job, kGrid)) impl_->draw(page);
}

void PdfDocument::finish() {
    impl_->check("drawn");
    if (impl_->pages == 0) {
        // A document of no pages is no use to a printer: a job that prints nothing gives one blank page.
        api().cairo_show_page(impl_->cr);
        impl_->check("drawn");
        ++impl_->pages;
    }
    api().cairo_surface_finish(impl_->surface);
    impl_->check("finished");
}

int PdfDocument::pages() const { return impl_->pages; }

std::string render_job_pdf(std::string_view job) {
    std::string out;
    PdfDocument doc([&out](std::string_view b) { out.append(b); });
    doc.add_job(job);
    doc.finish();
    return out;
}

}  // namespace orifice::print
