// Reading and writing a whole drawing as DXF.
#pragma once

#include "internal.h"

#include <cstdio>

namespace vorn::db {

// Reads the DXF text into the (empty) database; throws DxfError for a damaged file.
void read_dxf(AcDbDatabase* db, std::FILE* file);
// Writes the database; false when the stream failed.
bool write_dxf(AcDbDatabase* db, std::FILE* file);

// The stream of a custom object in its record: (100, class name), (1, kFilerMark), then one group
// per filer item.
inline const wchar_t* kFilerMark = L"VORN_DWG_FILER 1";

}  // namespace vorn::db
