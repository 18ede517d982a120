/*
 * Answers whether a DXF record name is one of a fixed set of non-entity kinds, by binary search
 * over a constant sorted table whose order is checked at compile time.
 */
#include "object_kinds.h"

#include <algorithm>
#include <iterator>

namespace vorn::db {

bool is_object_kind(std::wstring_view dxfName) {
    // Sorted, for the binary search.
    static constexpr std::wstring_view kKinds[] = {
        L"ACAD_PROXY_OBJECT", L"ACDBDICTIONARYWDFLT", L"ACDBPLACEHOLDER", L"APPID", L"BLOCK_RECORD", L"CELLSTYLEMAP",
        L"DATATABLE", L"DBCOLOR", L"DGNDEFINITION", L"DICTIONARY", L"DICTIONARYVAR", L"DIMASSOC", L"DIMSTYLE",
        L"DWFDEFINITION", L"FIELD", L"GEODATA", L"GROUP", L"IDBUFFER", L"IMAGEDEF", L"IMAGEDEF_REACTOR", L"LAYER",
        L"LAYER_FILTER", L"LAYER_INDEX", L"LAYOUT", L"LIGHTLIST", L"LTYPE", L"MATERIAL", L"MLEADERSTYLE", L"MLINESTYLE",
        L"OBJECT_PTR", L"PDFDEFINITION", L"PLOTSETTINGS", L"RASTERVARIABLES", L"RENDERENVIRONMENT", L"RENDERGLOBAL",
        L"SCALE", L"SECTIONMANAGER", L"SECTIONSETTINGS", L"SORTENTSTABLE", L"SPATIAL_FILTER", L"SPATIAL_INDEX", L"STYLE",
        L"SUN", L"SUNSTUDY", L"TABLESTYLE", L"UCS", L"VIEW", L"VISUALSTYLE", L"VPORT", L"WIPEOUTVARIABLES", L"XRECORD",
    };
    // If a name is added out of order, the build fails here instead of binary_search silently
    // missing names.
    static_assert(std::is_sorted(std::begin(kKinds), std::end(kKinds)));
    // Comparison is exact and case-sensitive, so L"LAYER" matches but L"layer" does not; the 51
    // names need at most six comparisons.
    return std::binary_search(std::begin(kKinds), std::end(kKinds), dxfName);
}

}  // namespace vorn::db
