#include "output/name_texts.h"

#include <cstddef>
#include <string_view>

#include "console/record.h"
#include "output/output_texts.h"
#include "sizing/expcof.h"

namespace orifice {

namespace {

namespace t = output_texts;

void write_box_line(Output& out, std::string_view line) { Record(' ').skip(1).text(line).write_to(out); }

/// A material line of the sheet: the name starts in column 36.
void write_material_line(Output& out, std::string_view label, std::int32_t number) {
    if (number < 1 || number > kMaterialCount) return;
    Record(' ')
        .skip(6)
        .text(label)
        .skip(13)
        .text(t::kMaterials[static_cast<std::size_t>(number - 1)].sheet_name)
        .write_to(out);
}

}  // namespace

void MATLST(Output& out) {
    write_box_line(out, t::kListStars);
    write_box_line(out, t::kListBlank);
    write_box_line(out, t::kListTitle);
    write_box_line(out, t::kListHeading);
    write_box_line(out, t::kListBlank);
    for (const t::MaterialTexts& m : t::kMaterials) write_box_line(out, m.list_line);
    write_box_line(out, t::kListDate);
    write_box_line(out, t::kListStars);
    out.empty_line();
}

void PIPMAT(Output& out, const std::int32_t& MATP) { write_material_line(out, t::kPipeMaterialLabel, MATP); }

void TAPLIN(Output& out, const std::int32_t& ITAP) {
    std::string_view name =
        ITAP >= 1 && ITAP <= 3 ? t::kTapNames[static_cast<std::size_t>(ITAP - 1)] : t::kTapNameOther;
    Record(' ').skip(6).text(t::kTapLabel).skip(11).text(name).write_to(out);
}

void ORFMAT(Output& out, const std::int32_t& MATO) { write_material_line(out, t::kPlateMaterialLabel, MATO); }

}  // namespace orifice
