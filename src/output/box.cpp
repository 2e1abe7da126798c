#include "output/box.h"

#include "console/record.h"

namespace orifice {

void write_box(Output& out, std::initializer_list<std::string_view> rows, bool empty_record_after,
               int indent) {
    char control = '0';
    for (std::string_view row : rows) {
        Record(control).skip(indent).text(row).write_to(out);
        control = ' ';
    }
    if (empty_record_after) out.empty_line();
}

}  // namespace orifice
