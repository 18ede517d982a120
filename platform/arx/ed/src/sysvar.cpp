// The system variable table and acedGetVar / acedSetVar.
#include <arx/ed/sysvar.h>

#include <mfc/text.h>

#include <cmath>
#include <limits>
#include <map>

namespace vorn::ed {
namespace {

// start holds the value given at table creation, which reset_sysvars restores, and its type fixes
// the variable's type for every set. min and max bound only numeric values.
struct Var {
    SysVarValue start;
    SysVarValue value;
    bool read_only = false;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    SysVarBinding binding;
};

// Names are upper-cased for lookup, so a name matches whatever its case.
std::wstring key_of(std::wstring_view name) {
    std::wstring k(name);
    for (auto& c : k) c = vorn::mfc::to_upper(c);
    return k;
}

// Integers are kept in the double field real, tagged with the given type, and real_value reuses
// this with RTREAL.
SysVarValue int_value(short type, double v) {
    SysVarValue s;
    s.type = type;
    s.real = v;
    return s;
}
SysVarValue real_value(double v) { return int_value(RTREAL, v); }
SysVarValue text_value(std::wstring t) {
    SysVarValue s;
    s.type = RTSTR;
    s.text = std::move(t);
    return s;
}
SysVarValue point_value(double x, double y, double z) {
    SysVarValue s;
    s.type = RT3DPOINT;
    s.point[0] = x;
    s.point[1] = y;
    s.point[2] = z;
    return s;
}

std::map<std::wstring, Var> make_table() {
    std::map<std::wstring, Var> t;
    // By default a variable is writable and unbounded.
    auto add = [&](const wchar_t* name, SysVarValue v, double min = -INFINITY, double max = INFINITY,
                   bool read_only = false) {
        Var var;
        var.start = var.value = std::move(v);
        var.min = min;
        var.max = max;
        var.read_only = read_only;
        t[name] = std::move(var);
    };
    // Echo of commands run by programs, and dialogs of commands run by programs.
    add(L"CMDECHO", int_value(RTSHORT, 1), 0, 1);
    add(L"CMDDIA", int_value(RTSHORT, 1), 0, 1);
    add(L"FILEDIA", int_value(RTSHORT, 1), 0, 1);
    // Model space of the single tiled viewport.
    add(L"CVPORT", int_value(RTSHORT, 2), 1, 32767);
    add(L"TILEMODE", int_value(RTSHORT, 1), 0, 1);
    // Read-only entries reject acedSetVar but not set_sysvar, which does not check the flag.
    add(L"VIEWSIZE", real_value(1000.0), 0, INFINITY, true);
    add(L"VIEWCTR", point_value(0, 0, 0), -INFINITY, INFINITY, true);
    add(L"CLAYER", text_value(L"0"));
    add(L"LASTPOINT", point_value(0, 0, 0));
    add(L"PICKBOX", int_value(RTSHORT, 3), 0, 50);
    add(L"ORTHOMODE", int_value(RTSHORT, 0), 0, 1);
    add(L"OSMODE", int_value(RTSHORT, 0), 0, 32767);
    add(L"ANGBASE", real_value(0.0));
    add(L"ANGDIR", int_value(RTSHORT, 0), 0, 1);
    add(L"LUNITS", int_value(RTSHORT, 2), 1, 5);
    add(L"LUPREC", int_value(RTSHORT, 4), 0, 8);
    add(L"AUNITS", int_value(RTSHORT, 0), 0, 4);
    add(L"AUPREC", int_value(RTSHORT, 0), 0, 8);
    add(L"UCSORG", point_value(0, 0, 0), -INFINITY, INFINITY, true);
    add(L"UCSXDIR", point_value(1, 0, 0), -INFINITY, INFINITY, true);
    add(L"UCSYDIR", point_value(0, 1, 0), -INFINITY, INFINITY, true);
    add(L"DWGNAME", text_value(L"Drawing1.dwg"), -INFINITY, INFINITY, true);
    add(L"DWGPREFIX", text_value(L""), -INFINITY, INFINITY, true);
    add(L"ERRNO", int_value(RTSHORT, 0));
    return t;
}

std::map<std::wstring, Var>& table() {
    // Built once on first use and shared by every function here.
    static std::map<std::wstring, Var> t = make_table();
    return t;
}

Var* find(std::wstring_view name) {
    auto it = table().find(key_of(name));
    return it == table().end() ? nullptr : &it->second;
}

// While a binding has a get, it supplies every read, so neither the stored value nor reset_sysvars
// changes what is read.
SysVarValue read(const Var& v) { return v.binding.get ? v.binding.get() : v.value; }

// Converts a buffer to the variable's type; false when it does not fit.
bool value_from(const resbuf& rb, const Var& v, SysVarValue& out) {
    // The result takes the variable's type, not the buffer's. For example, an RTSHORT 5 given to
    // an RTREAL variable becomes real 5.0.
    out.type = v.start.type;
    switch (v.start.type) {
    case RTSHORT:
    case RTLONG:
        if (rb.restype == RTSHORT) out.real = rb.resval.rint;
        else if (rb.restype == RTLONG) out.real = rb.resval.rlong;
        else return false;
        // RTSHORT variables also refuse values outside a 16-bit short, before their own range is
        // checked.
        if (v.start.type == RTSHORT && (out.real < -32768 || out.real > 32767)) return false;
        break;
    case RTREAL:
        if (rb.restype == RTREAL || rb.restype == RTANG) out.real = rb.resval.rreal;
        else if (rb.restype == RTSHORT) out.real = rb.resval.rint;
        else if (rb.restype == RTLONG) out.real = rb.resval.rlong;
        else return false;
        if (!std::isfinite(out.real)) return false;
        break;
    case RTSTR:
        // Strings and points return early, so they skip the min/max check.
        if (rb.restype != RTSTR || !rb.resval.rstring) return false;
        out.text = rb.resval.rstring;
        return true;
    case RT3DPOINT:
        if (rb.restype != RT3DPOINT && rb.restype != RTPOINT) return false;
        for (int i = 0; i < 3; ++i) out.point[i] = rb.resval.rpoint[i];
        // A 2D point takes z = 0.
        if (rb.restype == RTPOINT) out.point[2] = 0.0;
        return true;
    default: return false;
    }
    return out.real >= v.min && out.real <= v.max;
}

bool store(Var& v, const SysVarValue& value) {
    // A binding with get takes over storage: its set decides, and without a set the write fails.
    // With no get, the table keeps the value.
    if (v.binding.get) return v.binding.set ? v.binding.set(value) : false;
    v.value = value;
    return true;
}

}  // namespace

bool bind_sysvar(const std::wstring& name, SysVarBinding binding) {
    Var* v = find(name);
    if (!v) return false;
    v->binding = std::move(binding);
    return true;
}

void unbind_sysvar(const std::wstring& name) {
    if (Var* v = find(name)) v->binding = {};
}

int sysvar_int(const std::wstring& name) {
    Var* v = find(name);
    return v ? static_cast<int>(read(*v).real) : 0;
}

double sysvar_real(const std::wstring& name) {
    Var* v = find(name);
    return v ? read(*v).real : 0.0;
}

std::wstring sysvar_text(const std::wstring& name) {
    Var* v = find(name);
    return v ? read(*v).text : std::wstring();
}

bool set_sysvar(const std::wstring& name, const SysVarValue& value) {
    Var* v = find(name);
    // The types must match exactly, so set_sysvar_real fails on an RTSHORT variable, while
    // set_sysvar_int avoids this by using the variable's own type.
    if (!v || value.type != v->start.type) return false;
    return store(*v, value);
}

bool set_sysvar_int(const std::wstring& name, int value) {
    Var* v = find(name);
    if (!v) return false;
    return set_sysvar(name, int_value(v->start.type, value));
}

bool set_sysvar_real(const std::wstring& name, double value) { return set_sysvar(name, real_value(value)); }

bool set_sysvar_point(const std::wstring& name, const double p[3]) {
    return set_sysvar(name, point_value(p[0], p[1], p[2]));
}

bool set_sysvar_text(const std::wstring& name, const std::wstring& value) { return set_sysvar(name, text_value(value)); }

std::vector<std::wstring> sysvar_names() {
    std::vector<std::wstring> names;
    // The map keeps its keys sorted, so the names come back upper-case and in order.
    for (auto& [k, v] : table()) names.push_back(k);
    return names;
}

void reset_sysvars() {
    // Bindings stay in place, and only the stored values return to their start values.
    for (auto& [k, v] : table()) v.value = v.start;
}

}  // namespace vorn::ed

int acedGetVar(const ACHAR* sym, resbuf* result) {
    using namespace vorn::ed;
    if (!sym || !result) return RTERROR;
    Var* v = find(sym);
    if (!v) return RTERROR;
    SysVarValue value = read(*v);
    // The result is a single buffer, never a chain.
    result->rbnext = nullptr;
    result->restype = value.type;
    switch (value.type) {
    // Integers come back by casting the stored double to the buffer's width.
    case RTSHORT: result->resval.rint = static_cast<short>(value.real); break;
    case RTLONG: result->resval.rlong = static_cast<Adesk::Int32>(value.real); break;
    case RTREAL: result->resval.rreal = value.real; break;
    // Returns RTERROR when rb_string gives null.
    case RTSTR: return (result->resval.rstring = rb_string(value.text.c_str())) ? RTNORM : RTERROR;
    case RT3DPOINT:
        for (int i = 0; i < 3; ++i) result->resval.rpoint[i] = value.point[i];
        break;
    default: return RTERROR;
    }
    return RTNORM;
}

int acedSetVar(const ACHAR* sym, const resbuf* val) {
    using namespace vorn::ed;
    if (!sym || !val) return RTERROR;
    Var* v = find(sym);
    // Unknown and read-only names give RTERROR. A value of the wrong type, out of range, or
    // refused by a binding gives RTREJ.
    if (!v || v->read_only) return RTERROR;
    SysVarValue value;
    if (!value_from(*val, *v, value)) return RTREJ;
    return store(*v, value) ? RTNORM : RTREJ;
}
