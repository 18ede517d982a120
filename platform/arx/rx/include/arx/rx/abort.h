// acrx_abort: a module's fatal condition. Here it refuses the offending module instead of ending
// the host: the text goes to the command line and an AbortError unwinds to the loader or the
// command dispatcher, which take the module away.
#pragma once

#include <arx/rx/types.h>

#include <stdexcept>
#include <string>

namespace vorn::rx {
class VORN_API AbortError : public std::runtime_error {
public:
    explicit AbortError(const std::wstring& message);
    const std::wstring& message() const { return m_message; }

private:
    std::wstring m_message;
};
}  // namespace vorn::rx

[[noreturn]] VORN_API void acrx_abort(const ACHAR* format, ...);
