// The fixed colour and finish vocabularies: display names, the catalogue file's identifiers and the
// host colour index of each colour. The ids are stored in drawings, so the numbering never changes.
#pragma once

#include <mfc/text.h>
#include <win/types.h>

constexpr DWORD kVornColorCount = 113;
constexpr DWORD kVornFinishCount = 25;

// Display name of a colour id 1..113; empty for any other id.
CString ColorNameFromId(DWORD id);
// The id of a display name, letter case ignored; 0 when none has that name.
DWORD ColorIdFromName(const wchar_t* name);

CString FinishNameFromId(DWORD id);
DWORD FinishIdFromName(const wchar_t* name);

namespace vorn::ui {

// The id of a colour or finish identifier of the catalogue file (exact), or 0; the identifier wide or
// in UTF-8.
DWORD color_id_from_identifier(const wchar_t* identifier);
DWORD finish_id_from_identifier(const wchar_t* identifier);
DWORD color_id_from_identifier(const char* identifier);
DWORD finish_id_from_identifier(const char* identifier);
// The host colour index of a colour id; 256 (by layer) outside 1..113.
int color_to_aci(DWORD id);

}  // namespace vorn::ui
