// Kinds of records that are never entities, whichever section a damaged file puts them in.
#pragma once

#include <string_view>

namespace vorn::db {

// True for the DXF name of a table's record (LAYER, STYLE, ...) or of an object that lives in the
// objects section (DICTIONARY, MATERIAL, MLINESTYLE, ...). Unknown names are not: they may be
// entities of another program, which the reader keeps.
bool is_object_kind(std::wstring_view dxfName);

}  // namespace vorn::db
