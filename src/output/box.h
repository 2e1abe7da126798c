#pragma once

#include <initializer_list>
#include <string_view>

#include "console/output.h"

namespace orifice {

/// Writes a box of records to `out`, each after `indent` blank columns: the first with the control
/// character "0" (one empty line before it), the others with blank; an empty record follows when
/// `empty_record_after` is set.
void write_box(Output& out, std::initializer_list<std::string_view> rows, bool empty_record_after,
               int indent = 0);

}  // namespace orifice
