// Helpers of the catalogue tests: records put straight into the tables, and the fixture files.
#pragma once

#include "vorndatabase.h"

#include <string>

namespace catalogue_test {

void add_category(CVornDatabase& db, DWORD id, const wchar_t* name);
void add_shape(CVornDatabase& db, const wchar_t* name, DWORD category, DWORD flags = 1);
void add_piece(CVornDatabase& db, const wchar_t* shape, const wchar_t* id, DWORD color, DWORD finish = 1);
void add_pattern(CVornDatabase& db, const wchar_t* name, DWORD category, DWORD flags = 2);

// The path of a fixture file of the reader tests.
std::wstring fixture(const char* name);

// Every field of every record, in table order, with the load's outcome: one line a record, numbers
// written so that they read back to the same double.
std::wstring dump(const CVornDatabase& db, bool loaded);

}  // namespace catalogue_test
