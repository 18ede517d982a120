// Reading VornCore's records: whole texts and counts that a damaged record cannot blow up.
#pragma once

#include <arx/db/filer.h>

#include <string>

namespace vorn::core {

// More vertices or dependent objects than any drawing holds: a record claiming so is damaged.
constexpr Adesk::Int32 kMaxFiledCount = 1 << 20;

// The next string item, whole (a null string reads as empty); the filer's status.
Acad::ErrorStatus readText(AcDbDwgFiler* filer, std::wstring& text);

// Whether a count read from a record can be believed.
inline bool isFiledCountSane(Adesk::Int32 count) { return count >= 0 && count <= kMaxFiledCount; }

}  // namespace vorn::core
