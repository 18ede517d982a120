// The text of a control or menu item as the user reads it.
#pragma once

#include <win/types.h>

#include <string>
#include <string_view>

namespace vorn::win {

// A single "&" marks the access key and is not shown, "&&" is one ampersand.
VORN_API std::wstring shown_label(std::wstring_view text);

}  // namespace vorn::win
