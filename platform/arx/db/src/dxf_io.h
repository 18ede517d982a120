// Reading and writing a whole drawing as DXF.
#pragma once

#include "dxf_tokens.h"
#include "internal.h"

#include <cstdio>

namespace vorn::db {

// Reads the DXF text into the (empty) database, repairing or skipping what it cannot take (each
// fault noted in warnings); throws DxfError for a file that is not DXF.
void read_dxf(AcDbDatabase* db, std::FILE* file, DxfWarnings& warnings);
// Writes the database; false when the stream failed.
bool write_dxf(AcDbDatabase* db, std::FILE* file);

// Whether the user asked to stop the read or save (set_file_break); a stopped save throws SaveStopped.
// Each look tells the progress (set_file_progress): a read by where its file stands, a save by the
// entities written of all it writes.
bool file_break_asked();
bool file_break_asked(std::size_t done, std::size_t total);
struct SaveStopped {};
// Records between two looks for the user's break.
inline constexpr unsigned kRecordsBetweenBreaks = 4096;

// The stream of a custom object in its record: (100, class name), (1, kFilerMark), then one group
// per filer item.
inline const wchar_t* kFilerMark = L"VORN_DWG_FILER 1";

}  // namespace vorn::db
