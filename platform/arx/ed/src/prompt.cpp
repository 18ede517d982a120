// The prompt functions: acedInitGet and the acedGetXxx family.
#include <arx/ed/prompt.h>

#include "prompt_core.h"

#include <arx/ed/input.h>
#include <arx/ed/sysvar.h>
#include <arx/rx/print.h>

#include <win/format.h>

#include <cmath>
#include <cwchar>
#include <numbers>
#include <string_view>

using namespace vorn::ed::detail;

namespace {

// Implements the acedGetXxx prompts. acedInitGet stores flags and keywords, and each prompt first
// takes them with take_controls, so they apply to a single prompt. run_prompt loops over replies:
// cancel gives RTCAN, Enter gives RTNONE unless RSG_NONULL is set, and the parse lambda of each
// prompt turns the text into a value. Text that is no value at all is tried as a keyword. Anything
// else is refused and asked again, and successful point answers update LASTPOINT.
constexpr const wchar_t* kKeywordExpected = L"an option keyword";

// The answer came as a keyword (or as arbitrary text the controls allow).
bool take_keyword(const Controls& c, const std::wstring& text) {
    // A matched keyword is stored by its global name, which acedGetInput then returns.
    if (const Keyword* k = c.keywords.match(text)) {
        set_input_text(k->global);
        return true;
    }
    // With RSG_OTHER, any text is accepted and stored exactly as typed.
    if (c.flags & RSG_OTHER) {
        set_input_text(text);
        return true;
    }
    return false;
}

// A keyword prompt expects only its keywords: nothing to add to what it says it expects.
std::wstring with_keywords(const Controls& c, const wchar_t* what) {
    // For example, a point prompt with keywords says "a point or an option keyword".
    if (c.keywords.empty() || std::wstring_view(what) == kKeywordExpected) return std::wstring(what);
    return std::wstring(what) + L" or " + kKeywordExpected;
}

void remember_point(const double p[3]) { vorn::ed::set_sysvar_point(L"LASTPOINT", p); }

// With flat set, Z is ignored: (0,0,0) to (3,4,12) gives 5 instead of 13.
double distance(const double a[3], const double b[3], bool flat) {
    double dx = b[0] - a[0], dy = b[1] - a[1], dz = flat ? 0.0 : b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double normal_angle(double a) {
    a = std::fmod(a, 2.0 * std::numbers::pi);
    if (a < 0) a += 2.0 * std::numbers::pi;
    return a;
}

// A second point for a distance or angle given by two points.
int second_point(const double first[3], double out[3]) {
    for (;;) {
        // The second point is read relative to the first. Enter is refused here; only cancel
        // leaves without a point.
        Reply r = ask(L"\nSpecify second point: ");
        if (r.kind == ReplyKind::cancel) return RTCAN;
        if (r.kind == ReplyKind::text && parse_point(r.text, first, out)) return RTNORM;
        refuse(L"Invalid point.");
    }
}

// Checks a number against the zero and negative controls; a message when it fails.
const wchar_t* number_refusal(const Controls& c, double v) {
    // Zero is checked before negative, so one refusal message is shown at a time.
    if ((c.flags & RSG_NOZERO) && v == 0.0) return L"Value must be nonzero.";
    if ((c.flags & RSG_NONEG) && v < 0.0) return L"Value must be positive.";
    return nullptr;
}

// Common frame of the prompts: Enter, cancel and keywords; parse() turns the text into the value
// or says why not (a null message: not a value of this kind at all).
template <typename Parse>
int run_prompt(const ACHAR* prompt, const Controls& c, const wchar_t* expected, Parse parse) {
    // Without an input source this returns RTERROR at once.
    if (!vorn::ed::input_source()) return RTERROR;
    for (;;) {
        Reply r = ask(prompt);
        if (r.kind == ReplyKind::cancel) return RTCAN;
        if (r.kind == ReplyKind::enter) {
            if (!(c.flags & RSG_NONULL)) return RTNONE;
            refuse(L"A value is required here.");
            continue;
        }
        const wchar_t* why = nullptr;
        // The parser returns RTREJ with why left null for text that is no value of this kind, and
        // sets why for a value it refuses.
        int rc = parse(r.text, why);
        if (rc != RTREJ) return rc;
        // Keywords are tried only when the text is no value, so a keyword that also parses as a
        // number is taken as the number.
        if (!why && take_keyword(c, r.text)) return RTKWORD;
        refuse(why ? std::wstring(why) : L"Invalid input: " + with_keywords(c, expected) + L" is expected.");
    }
}

int get_point(const ads_point pt, const ACHAR* prompt, ads_point result, bool corner) {
    Controls c = take_controls();
    // The controls were already taken, so even this error uses them up.
    if (corner && !pt) return RTERROR;
    return run_prompt(prompt, c, L"a point", [&](const std::wstring& text, const wchar_t*&) {
        double p[3];
        if (!parse_point(text, pt, p)) return RTREJ;
        // & binds before &&, so with RSG_2D and a base point the Z coordinate comes from the base.
        if (c.flags & RSG_2D && pt) p[2] = pt[2];
        ads_point_set(p, result);
        remember_point(p);
        return RTNORM;
    });
}

int get_angle(const ads_point pt, const ACHAR* prompt, ads_real* result, bool orient) {
    Controls c = take_controls();
    if (!result) return RTERROR;
    // acedGetOrient leaves out ANGBASE, and ANGDIR 1 means angles grow clockwise.
    double base_angle = orient ? 0.0 : vorn::ed::sysvar_real(L"ANGBASE");
    bool clockwise = vorn::ed::sysvar_int(L"ANGDIR") == 1;
    return run_prompt(prompt, c, L"an angle or a point", [&](const std::wstring& text, const wchar_t*&) {
        double degrees;
        if (parse_number(text, degrees)) {
            *result = normal_angle(vorn::ed::detail::degrees_to_radians(clockwise ? -degrees : degrees));
            return RTNORM;
        }
        double p[3], q[3];
        if (!parse_point(text, pt, p)) return RTREJ;
        // With a base, the typed point is the second point. Without one, it is the first and
        // another point is asked for.
        if (pt) {
            ads_point_set(pt, q);
            std::swap(p, q);  // p: the base, q: the point given
        } else {
            ads_point_set(p, q);
            int rc = second_point(q, p);
            if (rc != RTNORM) return rc;
            std::swap(p, q);
        }
        // From (0,0) to (1,1) with ANGBASE 0 this gives π/4.
        double a = std::atan2(q[1] - p[1], q[0] - p[0]) - base_angle;
        *result = normal_angle(clockwise ? -a : a);
        return RTNORM;
    });
}

}  // namespace

// New controls replace any earlier ones. A null keyword list leaves no keywords.
int acedInitGet(int val, const ACHAR* kwl) {
    Controls c;
    c.flags = val;
    if (kwl) c.keywords = KeywordList::parse(kwl);
    set_controls(std::move(c));
    return RTNORM;
}

int acedGetPoint(const ads_point pt, const ACHAR* prompt, ads_point result) {
    if (!result) return RTERROR;
    return get_point(pt, prompt, result, false);
}

int acedGetCorner(const ads_point pt, const ACHAR* prompt, ads_point result) {
    if (!result) return RTERROR;
    // A corner prompt needs a base point; get_point returns RTERROR without one.
    return get_point(pt, prompt, result, true);
}

int acedGetDist(const ads_point pt, const ACHAR* prompt, ads_real* result) {
    Controls c = take_controls();
    if (!result) return RTERROR;
    // RSG_2D makes distances from points ignore Z.
    bool flat = c.flags & RSG_2D;
    return run_prompt(prompt, c, L"a distance or a point", [&](const std::wstring& text, const wchar_t*& why) {
        double d;
        if (!parse_number(text, d)) {
            double p[3], q[3];
            if (!parse_point(text, pt, p)) return RTREJ;
            if (pt) {
                d = distance(pt, p, flat);
            } else {
                int rc = second_point(p, q);
                if (rc != RTNORM) return rc;
                d = distance(p, q, flat);
            }
        }
        // The zero and negative checks apply to typed distances and to distances from points
        // alike.
        if ((why = number_refusal(c, d))) return RTREJ;
        *result = d;
        return RTNORM;
    });
}

int acedGetAngle(const ads_point pt, const ACHAR* prompt, ads_real* result) { return get_angle(pt, prompt, result, false); }

int acedGetOrient(const ads_point pt, const ACHAR* prompt, ads_real* result) { return get_angle(pt, prompt, result, true); }

int acedGetReal(const ACHAR* prompt, ads_real* result) {
    Controls c = take_controls();
    if (!result) return RTERROR;
    return run_prompt(prompt, c, L"a number", [&](const std::wstring& text, const wchar_t*& why) {
        double v;
        if (!parse_number(text, v)) return RTREJ;
        if ((why = number_refusal(c, v))) return RTREJ;
        *result = v;
        return RTNORM;
    });
}

int acedGetInt(const ACHAR* prompt, int* result) {
    Controls c = take_controls();
    if (!result) return RTERROR;
    return run_prompt(prompt, c, L"an integer", [&](const std::wstring& text, const wchar_t*& why) {
        long v;
        if (!parse_integer(text, v)) return RTREJ;
        // 40000, for example, is refused with the range message and asked again.
        if (v < -32768 || v > 32767) {
            why = L"Requires an integer between -32768 and 32767.";
            return RTREJ;
        }
        if ((why = number_refusal(c, static_cast<double>(v)))) return RTREJ;
        *result = static_cast<int>(v);
        return RTNORM;
    });
}

int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result, size_t bufLen) {
    // The controls are taken anyway, so they do not carry over to the next prompt.
    take_controls();  // a string prompt takes no keywords
    if (!result || bufLen == 0) return RTERROR;
    if (!vorn::ed::input_source()) return RTERROR;
    for (;;) {
        Reply r = ask(prompt);
        if (r.kind == ReplyKind::cancel) return RTCAN;
        std::wstring text = r.text;
        if (!cronly) {
            // A space ends the answer as Enter does; what follows answers the next prompt.
            if (auto sp = text.find(L' '); sp != std::wstring::npos) {
                std::wstring rest = trim(std::wstring_view(text).substr(sp + 1));
                text.erase(sp);
                if (!rest.empty()) push_answer(rest);
            }
        }
        // Answers that do not fit the buffer with their terminator are refused and asked again.
        if (text.size() + 1 > bufLen) {
            refuse(vorn::win::format(L"The answer is longer than %d characters.", static_cast<int>(bufLen - 1)));
            continue;
        }
        std::wmemcpy(result, text.c_str(), text.size() + 1);
        return RTNORM;
    }
}

int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufLen) {
    Controls c = take_controls();
    if (!result || bufLen == 0) return RTERROR;
    // The parser rejects all text, so only keywords, or any text under RSG_OTHER, are accepted.
    int rc = run_prompt(prompt, c, kKeywordExpected, [&](const std::wstring&, const wchar_t*&) { return RTREJ; });
    if (rc == RTNONE) result[0] = 0;
    if (rc != RTKWORD) return rc;
    const std::wstring& kw = input_text();
    // A keyword too long for the buffer gives RTINPUTTRUNCATED and writes nothing.
    if (kw.size() + 1 > bufLen) return RTINPUTTRUNCATED;
    std::wmemcpy(result, kw.c_str(), kw.size() + 1);
    return RTNORM;
}

// This returns the text stored by the last keyword or other-input answer.
int acedGetInput(ACHAR* str, size_t bufLen) {
    if (!str || bufLen == 0) return RTERROR;
    const std::wstring& kw = input_text();
    if (kw.size() + 1 > bufLen) return RTINPUTTRUNCATED;
    std::wmemcpy(str, kw.c_str(), kw.size() + 1);
    return RTNORM;
}

int acedPrompt(const ACHAR* str) {
    // A null string is ignored but still gives RTNORM.
    if (str) vorn::rx::write_command_line(str);
    return RTNORM;
}
