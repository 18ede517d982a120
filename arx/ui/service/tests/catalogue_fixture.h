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

}  // namespace catalogue_test
