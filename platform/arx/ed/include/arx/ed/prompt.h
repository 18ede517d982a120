// The editor's prompts: points, corners, distances, angles, numbers, strings and keywords.
//
// Each prompt prints its text on the command line and takes one answer from the input source
// (arx/ed/input.h). Enter gives RTNONE (unless acedInitGet forbade it), "^C" or the end of the
// input RTCAN, a keyword RTKWORD (acedGetInput then gives its global name); an answer of the wrong
// kind prints a short message, marks the line as failed and asks again. acedInitGet applies to the
// next prompt only. Points are given and returned in the current user coordinate system.
#pragma once

#include <arx/ed/ads.h>

#include <cstddef>
#include <functional>
#include <string>

// val: RSG_* input controls; kwl: keywords, local names first, then "_" and the global names in the
// same order ("Nahoru Dolů _Up Down"); without "_" the local names are the global ones too.
VORN_API int acedInitGet(int val, const ACHAR* kwl);

VORN_API int acedGetPoint(const ads_point pt, const ACHAR* prompt, ads_point result);
VORN_API int acedGetCorner(const ads_point pt, const ACHAR* prompt, ads_point result);
VORN_API int acedGetDist(const ads_point pt, const ACHAR* prompt, ads_real* result);
// Radians; a typed number is in degrees, measured from ANGBASE (acedGetOrient: from east).
VORN_API int acedGetAngle(const ads_point pt, const ACHAR* prompt, ads_real* result);
VORN_API int acedGetOrient(const ads_point pt, const ACHAR* prompt, ads_real* result);
VORN_API int acedGetReal(const ACHAR* prompt, ads_real* result);
VORN_API int acedGetInt(const ACHAR* prompt, int* result);
// cronly 0: a space ends the answer (the rest is the next answer); otherwise the whole line counts.
// An answer that does not fit bufLen characters with its terminator is refused and asked again.
VORN_API int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result, size_t bufLen);
VORN_API int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufLen);
// The global name of the keyword (or the arbitrary text) the last prompt answered RTKWORD with.
VORN_API int acedGetInput(ACHAR* str, size_t bufLen);

template <size_t N>
inline int acedGetString(int cronly, const ACHAR* prompt, ACHAR (&result)[N]) {
    return acedGetString(cronly, prompt, result, N);
}
template <size_t N>
inline int acedGetKword(const ACHAR* prompt, ACHAR (&result)[N]) {
    return acedGetKword(prompt, result, N);
}
template <size_t N>
inline int acedGetInput(ACHAR (&str)[N]) {
    return acedGetInput(str, N);
}

// Prints on the command line without formatting.
VORN_API int acedPrompt(const ACHAR* str);

namespace vorn::ed {

// Installs the command-line output (standard output for the host, a buffer for tests) behind the
// run-time layer's command line, tracking whether the line is at its start so that a prompt's
// leading "\n" does not leave empty lines in a transcript.
VORN_API void install_command_line(std::function<void(std::wstring_view)> out);
VORN_API bool command_line_at_line_start();
// The next answer read (by a prompt or the host's command line) is this one, before the input's own.
VORN_API void push_answer(const std::wstring& text);

}  // namespace vorn::ed
