// The host SDK's basic types: ACHAR, the Adesk integer types, ACRX_T.
#pragma once

#include <win/types.h>

#include <cstdint>

using ACHAR = wchar_t;
#define ACRX_T(x) L##x

namespace Adesk {
using Int8 = std::int8_t;
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using UInt8 = std::uint8_t;
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
using UInt64 = std::uint64_t;
using IntPtr = std::intptr_t;
using UIntPtr = std::uintptr_t;
using LongPtr = std::intptr_t;
using ULongPtr = std::uintptr_t;
using Boolean = bool;
using UChar = unsigned char;
constexpr bool kFalse = false;
constexpr bool kTrue = true;
}  // namespace Adesk
