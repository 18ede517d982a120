// Finding the desktop's helper programs on PATH.
#pragma once

#include <string>

namespace vorn::win::detail {

// The full path of an executable program of that name on PATH, empty when there is none.
std::string find_program(const char* name);

}  // namespace vorn::win::detail
