// LISP functions: definition per drawing and module, calls through kInvkSubrMsg, the queue.
#include <arx/ed/lisp.h>

#include "prompt_core.h"

#include <arx/rx/app_msg.h>
#include <arx/rx/abort.h>
#include <arx/rx/dynamic_linker.h>
#include <arx/rx/print.h>

#include <win/format.h>
#include <win/text.h>

#include <algorithm>
#include <deque>
#include <map>

namespace vorn::ed {
namespace {

// Keeps LISP function definitions and runs calls to them. acedDefun records a name, a code and the
// calling module under the current scope, a drawing key set by set_lisp_scope. acedRegFunc can
// bind a function pointer to a defined code. evaluate_lisp parses a flat call, builds a resbuf
// argument list and publishes the code and arguments through acedGetFunCode and acedGetArgs. It
// then calls the bound function, or sends kInvkSubrMsg to the owning module, and the acedRetXxx
// calls write the result text into g_value. Expressions queued by ads_queueexpr run only in
// run_queued_expressions, and unloading a module drops its definitions and bindings.
struct Function {
    std::wstring name;
    int code;
    HMODULE owner;
};

// Bindings are looked up by owner and code together. They are kept outside any scope, so they are
// shared across drawings.
struct Registered {
    HMODULE owner;
    int code;
    int (*fn)();
};

// This is the drawing key of the current scope. It is null until set_lisp_scope is called.
const void* g_scope = nullptr;
std::map<const void*, std::vector<Function>> g_functions;
std::vector<Registered> g_registered;
std::deque<std::wstring> g_queue;

// The call now running.
int g_fun_code = RTERROR;
resbuf* g_args = nullptr;
// This is the printed form of the running call's result. Each call starts with "nil", and
// acedRetVoid leaves it empty.
std::wstring g_value;
bool g_released_hook = false;

// The release callback is installed only once. It removes the module's definitions from every
// scope and all of its bindings.
void hook_module_release() {
    if (g_released_hook) return;
    g_released_hook = true;
    vorn::rx::on_module_release([](HMODULE module) {
        for (auto& [scope, list] : g_functions)
            list.erase(std::remove_if(list.begin(), list.end(), [&](const Function& f) { return f.owner == module; }),
                       list.end());
        g_registered.erase(std::remove_if(g_registered.begin(), g_registered.end(),
                                          [&](const Registered& r) { return r.owner == module; }),
                           g_registered.end());
    });
}

// operator[] creates an empty list the first time a scope is used.
std::vector<Function>& current() { return g_functions[g_scope]; }

// This returns the first same_text match. acedDefun removes older matches, so there is at most one
// per scope.
Function* find_function(const std::wstring& name) {
    for (auto& f : current())
        if (detail::same_text(f.name, name)) return &f;
    return nullptr;
}

// Splits "(name arg ...)" into its atoms; false for anything else.
bool split_call(const std::wstring& text, std::vector<std::wstring>& atoms, std::vector<bool>& quoted) {
    // For example, (foo 12 "a b") gives the atoms foo, 12 and a b, and only the last is quoted.
    std::wstring t = detail::trim(text);
    if (t.size() < 2 || t.front() != L'(' || t.back() != L')') return false;
    std::size_t i = 1, end = t.size() - 1;
    while (i < end) {
        if (t[i] == L' ' || t[i] == L'\t') {
            ++i;
            continue;
        }
        if (t[i] == L'(' || t[i] == L')') return false;  // nested expressions are not evaluated here
        // Inside a string, \n becomes a newline and a backslash before any other character keeps
        // that character, so \" gives a quote.
        if (t[i] == L'"') {
            std::wstring s;
            ++i;
            for (; i < end && t[i] != L'"'; ++i) {
                if (t[i] == L'\\' && i + 1 < end) {
                    ++i;
                    s += t[i] == L'n' ? L'\n' : t[i];
                } else {
                    s += t[i];
                }
            }
            // An unterminated string makes the whole call invalid.
            if (i >= end) return false;
            ++i;
            atoms.push_back(s);
            quoted.push_back(true);
            continue;
        }
        std::size_t start = i;
        while (i < end && t[i] != L' ' && t[i] != L'\t' && t[i] != L'"') ++i;
        atoms.push_back(t.substr(start, i - start));
        quoted.push_back(false);
    }
    // The function name must be present and unquoted: both () and ("f") are refused.
    return !atoms.empty() && !quoted[0];
}

// Atoms after the name are converted, with the first that fits winning. For example, 7 is RTSHORT,
// 40000 is RTLONG, 1.5 is RTREAL and "x" is RTSTR. No arguments gives null, and failure gives the
// -1 sentinel.
resbuf* arguments_of(const std::vector<std::wstring>& atoms, const std::vector<bool>& quoted) {
    resbuf *head = nullptr, *tail = nullptr;
    for (std::size_t i = 1; i < atoms.size(); ++i) {
        resbuf* rb = nullptr;
        long n;
        double d;
        if (quoted[i]) {
            rb = acutNewRb(RTSTR);
            if (rb) rb->resval.rstring = rb_string(atoms[i].c_str());
        } else if (detail::parse_integer(atoms[i], n) && n >= -32768 && n <= 32767) {
            rb = acutNewRb(RTSHORT);
            if (rb) rb->resval.rint = static_cast<short>(n);
        } else if (detail::parse_integer(atoms[i], n) && n >= INT32_MIN && n <= INT32_MAX) {
            rb = acutNewRb(RTLONG);
            if (rb) rb->resval.rlong = static_cast<Adesk::Int32>(n);
        } else if (detail::parse_number(atoms[i], d)) {
            rb = acutNewRb(RTREAL);
            if (rb) rb->resval.rreal = d;
        } else if (detail::same_text(atoms[i], L"nil")) {
            rb = acutNewRb(RTNIL);
        } else if (detail::same_text(atoms[i], L"T")) {
            rb = acutNewRb(RTT);
        } else {
            // The partial list is released before returning the sentinel, so the caller owns
            // nothing on failure.
            acutRelRb(head);
            return reinterpret_cast<resbuf*>(-1);  // a symbol: variables are not evaluated here
        }
        if (!rb) {
            acutRelRb(head);
            return reinterpret_cast<resbuf*>(-1);
        }
        (tail ? tail->rbnext : head) = rb;
        tail = rb;
    }
    return head;
}

}  // namespace

LispResult evaluate_lisp(const std::wstring& expression) {
    std::vector<std::wstring> atoms;
    std::vector<bool> quoted;
    if (!split_call(expression, atoms, quoted)) return LispResult::bad_syntax;
    Function* f = find_function(atoms[0]);
    if (!f) return LispResult::unknown;
    resbuf* args = arguments_of(atoms, quoted);
    // The function is looked up before the arguments are built, so an unknown name is reported
    // ahead of bad arguments.
    if (args == reinterpret_cast<resbuf*>(-1)) return LispResult::bad_syntax;
    Function fn = *f;  // the call may undefine it
    // The outer call's code and arguments are saved and restored, so a function can evaluate
    // another while running.
    int saved_code = g_fun_code;
    resbuf* saved_args = g_args;
    g_fun_code = fn.code;
    g_args = args;
    g_value = L"nil";
    bool ok = true;
    {
        // The call runs inside the owning module's scope.
        vorn::rx::ModuleScope scope(fn.owner);
        try {
            // A function pointer bound with acedRegFunc is used in place of the message.
            auto reg = std::find_if(g_registered.begin(), g_registered.end(),
                                    [&](const Registered& r) { return r.owner == fn.owner && r.code == fn.code; });
            if (reg != g_registered.end()) {
                ok = reg->fn() == RTNORM;
            } else {
                ok = vorn::rx::send_message(fn.owner, AcRx::kInvkSubrMsg, nullptr) == AcRx::kRetOK;
            }
        } catch (const vorn::rx::AbortError&) {
            // An abort fails the call without printing anything.
            ok = false;
        } catch (const std::exception& e) {
            acutPrintf(L"\n%s failed: %s\n", fn.name.c_str(), vorn::win::from_utf8(e.what()).c_str());
            ok = false;
        } catch (...) {
            acutPrintf(L"\n%s failed with an unknown exception.\n", fn.name.c_str());
            ok = false;
        }
    }
    // The arguments are released once the call returns, so the pointer from acedGetArgs is valid
    // only during the call.
    acutRelRb(args);
    g_fun_code = saved_code;
    g_args = saved_args;
    return ok ? LispResult::ran : LispResult::failed;
}

std::wstring last_lisp_value() { return g_value; }

// Expressions queued while the loop runs are evaluated too, because it continues until the queue
// is empty. Calls that ran but failed print nothing here.
bool run_queued_expressions() {
    bool ok = true;
    while (!g_queue.empty()) {
        std::wstring e = std::move(g_queue.front());
        g_queue.pop_front();
        LispResult r = evaluate_lisp(e);
        if (r != LispResult::ran) {
            ok = false;
            if (r == LispResult::unknown) acutPrintf(L"\nUnknown function in %s\n", e.c_str());
            else if (r == LispResult::bad_syntax) acutPrintf(L"\nCannot evaluate %s\n", e.c_str());
        }
    }
    return ok;
}

bool has_queued_expressions() { return !g_queue.empty(); }

std::vector<std::wstring> defined_functions() {
    std::vector<std::wstring> names;
    for (auto& f : current()) names.push_back(f.name);
    return names;
}

bool is_function_defined(const std::wstring& name) { return find_function(name) != nullptr; }

void set_lisp_scope(const void* drawing) { g_scope = drawing; }

void drop_lisp_scope(const void* drawing) { g_functions.erase(drawing); }

}  // namespace vorn::ed

using namespace vorn::ed;

// This rejects a null or empty name and a negative code. The name replaces any same_text match in
// the current scope, even one owned by another module.
int acedDefun(const ACHAR* pszName, int nFuncNum) {
    if (!pszName || !*pszName || nFuncNum < 0) return RTERROR;
    hook_module_release();
    HMODULE owner = vorn::rx::current_module();
    auto& list = current();
    // Defining a name again replaces the earlier definition, as in LISP.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Function& f) { return detail::same_text(f.name, pszName); }),
               list.end());
    list.push_back({pszName, nFuncNum, owner});
    return RTNORM;
}

// The name, the code and the calling module must all match, or RTERROR is returned.
int acedUndef(const ACHAR* pszName, int nFuncNum) {
    if (!pszName) return RTERROR;
    HMODULE owner = vorn::rx::current_module();
    auto& list = current();
    auto it = std::find_if(list.begin(), list.end(), [&](const Function& f) {
        return f.owner == owner && f.code == nFuncNum && detail::same_text(f.name, pszName);
    });
    if (it == list.end()) return RTERROR;
    list.erase(it);
    return RTNORM;
}

// Binding needs a definition with this code from the calling module in the current scope. Binding
// again replaces the earlier pointer.
int acedRegFunc(int (*fhdl)(), int fcode) {
    if (!fhdl || fcode < 0) return RTERROR;
    hook_module_release();
    HMODULE owner = vorn::rx::current_module();
    bool defined = std::any_of(current().begin(), current().end(),
                               [&](const Function& f) { return f.owner == owner && f.code == fcode; });
    if (!defined) return RTERROR;
    for (auto& r : g_registered)
        if (r.owner == owner && r.code == fcode) {
            r.fn = fhdl;
            return RTNORM;
        }
    g_registered.push_back({owner, fcode, fhdl});
    return RTNORM;
}

// Outside any call this returns RTERROR, and acedGetArgs returns null.
int acedGetFunCode() { return g_fun_code; }

resbuf* acedGetArgs() { return g_args; }

int acedRetNil() {
    g_value = L"nil";
    return RTNORM;
}
int acedRetT() {
    g_value = L"T";
    return RTNORM;
}
int acedRetVoid() {
    g_value.clear();
    return RTNORM;
}
int acedRetInt(int ival) {
    g_value = std::to_wstring(ival);
    return RTNORM;
}
int acedRetReal(ads_real rval) {
    // %g keeps six significant digits, so 3.14159265 gives 3.14159.
    g_value = vorn::win::format(L"%g", rval);
    return RTNORM;
}
int acedRetStr(const ACHAR* s) {
    g_value = L"\"" + std::wstring(s ? s : L"") + L"\"";
    return RTNORM;
}

// Queued text waits until run_queued_expressions is called.
int ads_queueexpr(const ACHAR* expr) {
    if (!expr) return RTERROR;
    g_queue.push_back(expr);
    return RTNORM;
}
