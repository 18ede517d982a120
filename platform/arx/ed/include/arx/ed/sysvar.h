// System variables: acedGetVar / acedSetVar and the host's table behind them.
//
// Names are matched ignoring case. A variable keeps its type: setting it takes a buffer of that type
// (a short may set a real or a long). Variables that belong to the drawing (CLAYER, TILEMODE, ...) are
// bound by the document layer to the working drawing, so reading them answers what the drawing holds.
#pragma once

#include <arx/ed/ads.h>

#include <functional>
#include <string>
#include <vector>

// RTNORM; RTERROR for an unknown name or a null buffer. A returned string is the C heap's: free()
// it, or release the whole buffer with acutRelRb when it came from acutNewRb.
VORN_API int acedGetVar(const ACHAR* sym, resbuf* result);
// RTNORM; RTERROR for an unknown or read-only variable; RTREJ for a value of the wrong type or out of
// the variable's range.
VORN_API int acedSetVar(const ACHAR* sym, const resbuf* val);

namespace vorn::ed {

struct SysVarValue {
    short type = RTSHORT;  // RTSHORT, RTLONG, RTREAL, RTSTR or RT3DPOINT
    double real = 0.0;     // RTSHORT and RTLONG values too
    double point[3] = {0.0, 0.0, 0.0};
    std::wstring text{};
};

struct SysVarBinding {
    std::function<SysVarValue()> get;
    std::function<bool(const SysVarValue&)> set;  // empty: read-only; false: value refused
};

// Replaces how the variable is read and written (the variable must exist).
VORN_API bool bind_sysvar(const std::wstring& name, SysVarBinding binding);
// Back to the variable's stored value.
VORN_API void unbind_sysvar(const std::wstring& name);

// Direct access for the host and the editor's own code.
VORN_API int sysvar_int(const std::wstring& name);
VORN_API double sysvar_real(const std::wstring& name);
VORN_API std::wstring sysvar_text(const std::wstring& name);
VORN_API bool set_sysvar(const std::wstring& name, const SysVarValue& value);
VORN_API bool set_sysvar_int(const std::wstring& name, int value);
VORN_API bool set_sysvar_real(const std::wstring& name, double value);
VORN_API bool set_sysvar_point(const std::wstring& name, const double point[3]);
VORN_API bool set_sysvar_text(const std::wstring& name, const std::wstring& value);
VORN_API std::vector<std::wstring> sysvar_names();
// Every variable back to its start value (tests, a new session).
VORN_API void reset_sysvars();

}  // namespace vorn::ed
