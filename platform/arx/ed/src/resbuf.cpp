// Result buffers: allocation, release and chains built from argument lists.
#include <arx/ed/ads.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <new>

namespace vorn::ed {

RbValue rb_value_kind(int t) {
    switch (t) {
    case RTSTR:
    case RTDXF0: return RbValue::string;
    case RTPOINT:
    case RT3DPOINT: return RbValue::point;
    case RTREAL:
    case RTANG:
    case RTORINT: return RbValue::real;
    case RTSHORT: return RbValue::int16;
    case RTLONG: return RbValue::int32;
    case RTINT64: return RbValue::int64;
    case RTENAME:
    case RTPICKS: return RbValue::name;
    case RTNONE:
    case RTVOID:
    case RTLB:
    case RTLE:
    case RTDOTE:
    case RTNIL:
    case RTT: return RbValue::none;
    default: break;
    }
    // Drawing group codes, by their ranges.
    if (t == -1 || t == -2) return RbValue::name;
    if (t == -3 || t == -5) return RbValue::none;
    if (t == -4 || (t >= 0 && t <= 9) || t == 100 || t == 101 || t == 102 || (t >= 300 && t <= 309) ||
        (t >= 410 && t <= 419) || (t >= 430 && t <= 439) || (t >= 470 && t <= 479) || t == 999 ||
        (t >= 1000 && t <= 1003) || t == 1005)
        return RbValue::string;
    if (t == 105 || (t >= 320 && t <= 369) || (t >= 390 && t <= 399) || (t >= 480 && t <= 481))
        return RbValue::string;  // handles and references travel as hexadecimal text
    if (t == 1004 || (t >= 310 && t <= 319)) return RbValue::binary;
    if ((t >= 10 && t <= 18) || t == 210 || (t >= 1010 && t <= 1013)) return RbValue::point;
    if ((t >= 38 && t <= 59) || (t >= 110 && t <= 149) || (t >= 460 && t <= 469) || (t >= 1040 && t <= 1042))
        return RbValue::real;
    if ((t >= 60 && t <= 79) || (t >= 170 && t <= 179) || (t >= 270 && t <= 289) || (t >= 370 && t <= 389) ||
        (t >= 400 && t <= 409) || t == 1070)
        return RbValue::int16;
    if ((t >= 90 && t <= 99) || (t >= 420 && t <= 429) || (t >= 440 && t <= 459) || t == 1071)
        return RbValue::int32;
    if (t >= 160 && t <= 169) return RbValue::int64;
    if (t >= 290 && t <= 299) return RbValue::int16;  // booleans
    return RbValue::none;
}

}  // namespace vorn::ed

using vorn::ed::RbValue;

resbuf* acutNewRb(int type) {
    auto* rb = new (std::nothrow) resbuf;
    if (!rb) return nullptr;
    std::memset(rb, 0, sizeof *rb);
    rb->restype = static_cast<short>(type);
    return rb;
}

int acutRelRb(resbuf* rb) {
    while (rb) {
        resbuf* next = rb->rbnext;
        switch (vorn::ed::rb_value_kind(rb->restype)) {
        case RbValue::string: delete[] rb->resval.rstring; break;
        case RbValue::binary: delete[] rb->resval.rbinary.buf; break;
        default: break;
        }
        delete rb;
        rb = next;
    }
    return RTNORM;
}

int acutNewString(const ACHAR* in, ACHAR*& out) {
    out = nullptr;
    if (!in) return RTERROR;
    std::size_t n = std::wcslen(in);
    out = new (std::nothrow) ACHAR[n + 1];
    if (!out) return RTERROR;
    std::wmemcpy(out, in, n + 1);
    return RTNORM;
}

void acutDelString(ACHAR*& str) {
    delete[] str;
    str = nullptr;
}

resbuf* acutBuildList(int rtype, ...) {
    va_list args;
    va_start(args, rtype);
    resbuf *head = nullptr, *tail = nullptr;
    bool ok = true;
    for (int type = rtype; type != 0 && type != RTNONE; type = va_arg(args, int)) {
        resbuf* rb = acutNewRb(type);
        if (!rb) {
            ok = false;
            break;
        }
        (tail ? tail->rbnext : head) = rb;
        tail = rb;
        switch (vorn::ed::rb_value_kind(type)) {
        case RbValue::string: ok = acutNewString(va_arg(args, const ACHAR*), rb->resval.rstring) == RTNORM; break;
        case RbValue::point: {
            const double* p = va_arg(args, const double*);
            if (!p) ok = false;
            else ads_point_set(p, rb->resval.rpoint);
            break;
        }
        case RbValue::real: rb->resval.rreal = va_arg(args, double); break;
        case RbValue::int16: rb->resval.rint = static_cast<short>(va_arg(args, int)); break;
        case RbValue::int32: rb->resval.rlong = va_arg(args, Adesk::Int32); break;
        case RbValue::int64: rb->resval.mnInt64 = va_arg(args, Adesk::Int64); break;
        case RbValue::name: {
            const Adesk::LongPtr* n = va_arg(args, const Adesk::LongPtr*);
            if (!n) ok = false;
            else ads_name_set(n, rb->resval.rlname);
            break;
        }
        case RbValue::binary: ok = false; break;  // no argument form is defined for binary chunks
        case RbValue::handle:
        case RbValue::none:
            // Bracket and marker types carry no value; anything else unknown is refused.
            ok = type >= RTNONE || type == -3 || type == -5;
            break;
        }
        if (!ok) break;
    }
    va_end(args);
    if (!ok) {
        acutRelRb(head);
        return nullptr;
    }
    return head;
}
