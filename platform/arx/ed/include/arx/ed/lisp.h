// LISP functions that modules define, their dispatch, and expressions queued for the host to run.
//
// A function belongs to the module that defined it and to the drawing that was current then; a call
// "(name args...)" reaches the module as kInvkSubrMsg with acedGetFunCode giving the function's code,
// or goes straight to the function registered for that code with acedRegFunc. The host runs queued
// expressions after the current command ends.
#pragma once

#include <arx/ed/ads.h>

#include <string>
#include <vector>

// RTNORM; RTERROR for a missing name or a negative code.
VORN_API int acedDefun(const ACHAR* pszName, int nFuncNum);
// RTNORM; RTERROR when the module defined no such function with that code.
VORN_API int acedUndef(const ACHAR* pszName, int nFuncNum);
// RTNORM; RTERROR for a null function or a code the module did not define.
VORN_API int acedRegFunc(int (*fhdl)(), int fcode);
// The code of the function being called; RTERROR outside a call.
VORN_API int acedGetFunCode();
// The arguments of the call (owned by the editor, valid during the call).
VORN_API resbuf* acedGetArgs();
VORN_API int acedRetNil();
VORN_API int acedRetT();
VORN_API int acedRetVoid();
VORN_API int acedRetInt(int ival);
VORN_API int acedRetReal(ads_real rval);
VORN_API int acedRetStr(const ACHAR* s);
// Queues the expression to run when the current command has ended; RTNORM.
VORN_API int ads_queueexpr(const ACHAR* expr);

namespace vorn::ed {

enum class LispResult { ran, unknown, failed, bad_syntax };

// Evaluates "(name args...)": a call of a defined function with numbers, "strings", nil and T.
VORN_API LispResult evaluate_lisp(const std::wstring& expression);
// The printed value of the last call ("nil" when it returned nothing).
VORN_API std::wstring last_lisp_value();
// Runs what was queued, in order, including what the expressions queue meanwhile; false when one failed.
VORN_API bool run_queued_expressions();
VORN_API bool has_queued_expressions();
// Names of the functions defined in the current drawing.
VORN_API std::vector<std::wstring> defined_functions();
VORN_API bool is_function_defined(const std::wstring& name);
// Functions live in one drawing: the document layer names the current one (null: none yet).
VORN_API void set_lisp_scope(const void* drawing);
// A drawing closed: its functions go.
VORN_API void drop_lisp_scope(const void* drawing);

}  // namespace vorn::ed
