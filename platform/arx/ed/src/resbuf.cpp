// Result-buffer chains built from argument lists, and string copies.
#include <arx/ed/ads.h>

#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <new>

using vorn::db::ValueKind;

int acutNewString(const ACHAR* in, ACHAR*& out) {
    out = nullptr;
    if (!in) return RTERROR;
    std::size_t n = std::wcslen(in);
    out = new (std::nothrow) ACHAR[n + 1];
    if (!out) return RTERROR;
    std::wmemcpy(out, in, n + 1);
    return RTNORM;
}

namespace vorn::ed {

// Strings inside result buffers are the C heap's, as acutRelRb frees them.
ACHAR* rb_string(const ACHAR* in) {
    if (!in) return nullptr;
    std::size_t n = std::wcslen(in) + 1;
    auto* out = static_cast<ACHAR*>(std::malloc(n * sizeof(ACHAR)));
    if (out) std::wmemcpy(out, in, n);
    return out;
}

}  // namespace vorn::ed

namespace {

bool set_string(resbuf* rb, const ACHAR* s) { return (rb->resval.rstring = vorn::ed::rb_string(s)) != nullptr; }

// The value a type takes from the argument list; false when it takes none it can be given.
bool take_value(resbuf* rb, int type, va_list& args) {
    switch (type) {
    case RTSTR:
    case RTDXF0: return set_string(rb, va_arg(args, const ACHAR*));
    case RTSHORT: rb->resval.rint = static_cast<short>(va_arg(args, int)); return true;
    case RTLONG: rb->resval.rlong = va_arg(args, Adesk::Int32); return true;
    case RTINT64: rb->resval.mnInt64 = va_arg(args, Adesk::Int64); return true;
    case RTREAL:
    case RTANG:
    case RTORINT: rb->resval.rreal = va_arg(args, double); return true;
    case RTPOINT:
    case RT3DPOINT: {
        const double* p = va_arg(args, const double*);
        if (!p) return false;
        ads_point_set(p, rb->resval.rpoint);
        return true;
    }
    case RTENAME:
    case RTPICKS: {
        const Adesk::LongPtr* n = va_arg(args, const Adesk::LongPtr*);
        if (!n) return false;
        ads_name_set(n, rb->resval.rlname);
        return true;
    }
    case RTLB:
    case RTLE:
    case RTDOTE:
    case RTNIL:
    case RTT:
    case RTVOID: return true;
    default: break;
    }
    if (type >= RTNONE || type < -5) return false;
    if (type == -1 || type == -2) {
        const Adesk::LongPtr* n = va_arg(args, const Adesk::LongPtr*);
        if (!n) return false;
        ads_name_set(n, rb->resval.rlname);
        return true;
    }
    if (type == -3 || type == -5) return true;  // markers without a value
    if (type == -4) return set_string(rb, va_arg(args, const ACHAR*));  // a filter operator
    switch (vorn::db::group_code_kind(type)) {
    case ValueKind::kString:
    case ValueKind::kHandle: return set_string(rb, va_arg(args, const ACHAR*));
    case ValueKind::kDouble: rb->resval.rreal = va_arg(args, double); return true;
    case ValueKind::kPoint: {
        const double* p = va_arg(args, const double*);
        if (!p) return false;
        ads_point_set(p, rb->resval.rpoint);
        return true;
    }
    case ValueKind::kInt8:
    case ValueKind::kBool:
    case ValueKind::kInt16: rb->resval.rint = static_cast<short>(va_arg(args, int)); return true;
    case ValueKind::kInt32: rb->resval.rlong = va_arg(args, Adesk::Int32); return true;
    case ValueKind::kInt64: rb->resval.mnInt64 = va_arg(args, Adesk::Int64); return true;
    case ValueKind::kBinary: return false;  // no argument form is defined for binary chunks
    }
    return false;
}

}  // namespace

resbuf* acutBuildList(int rtype, ...) {
    va_list args;
    va_start(args, rtype);
    resbuf *head = nullptr, *tail = nullptr;
    bool ok = true;
    for (int type = rtype; type != 0 && type != RTNONE; type = va_arg(args, int)) {
        // RTDXF0 stands for group code 0 in the argument list only (0 ends it); the buffer holds 0.
        resbuf* rb = acutNewRb(type == RTDXF0 ? 0 : type);
        if (!rb) {
            ok = false;
            break;
        }
        (tail ? tail->rbnext : head) = rb;
        tail = rb;
        if (!(ok = take_value(rb, type, args))) break;
    }
    va_end(args);
    if (!ok) {
        acutRelRb(head);
        return nullptr;
    }
    return head;
}
