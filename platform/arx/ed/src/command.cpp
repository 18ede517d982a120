// acedCommandS / acedCmdS: a host command answered from a list of values.
#include <arx/ed/command.h>

#include "prompt_core.h"

#include <arx/ed/command_stack.h>
#include <arx/ed/input.h>
#include <arx/ed/sysvar.h>

#include <win/format.h>

#include <cstdarg>
#include <deque>

namespace {

// Answers taken from the values; a quiet source counts as interactive so nothing is echoed.
class ValueSource : public vorn::ed::InputSource {
public:
    // The person's break still comes from the input the program's command interrupts.
    ValueSource(std::deque<std::wstring> answers, bool quiet, vorn::ed::InputSource* outer)
        : m_answers(std::move(answers)), m_quiet(quiet), m_outer(outer) {}
    // Hands the answers out front to back; asking once the list is empty sets ran_out, which
    // acedCmdS reports as RTCAN because the command wanted more answers than the program gave.
    std::optional<vorn::ed::InputLine> next() override {
        if (m_answers.empty()) {
            m_ran_out = true;
            return std::nullopt;
        }
        vorn::ed::InputLine line{std::move(m_answers.front()), 0};
        m_answers.pop_front();
        return line;
    }
    // m_quiet is true only when CMDECHO was 0 as acedCmdS set it up, so with CMDECHO on the
    // answers are echoed into the transcript like a script's.
    bool interactive() const override { return m_quiet; }
    // A null outer source never reports a break.
    bool user_break() override { return m_outer && m_outer->user_break(); }
    bool ran_out() const { return m_ran_out; }

private:
    std::deque<std::wstring> m_answers;
    bool m_quiet;
    bool m_ran_out = false;
    vorn::ed::InputSource* m_outer;
};

std::wstring number(double v) { return vorn::win::format(L"%.17g", v); }

// The answer a value gives; false for values that cannot be typed.
bool answer_of(const resbuf& rb, std::wstring& out) {
    switch (rb.restype) {
    // A null string gives an empty answer line instead of failing.
    case RTSTR: out = rb.resval.rstring ? rb.resval.rstring : L""; return true;
    case RTSHORT: out = std::to_wstring(rb.resval.rint); return true;
    case RTLONG: out = std::to_wstring(rb.resval.rlong); return true;
    case RTREAL:
    case RTANG:
    case RTORINT: out = number(rb.resval.rreal); return true;
    // Points are typed as comma-separated numbers: (1, 2.5) becomes "1,2.5", and RT3DPOINT adds
    // the third value the same way.
    case RTPOINT: out = number(rb.resval.rpoint[0]) + L"," + number(rb.resval.rpoint[1]); return true;
    case RT3DPOINT:
        out = number(rb.resval.rpoint[0]) + L"," + number(rb.resval.rpoint[1]) + L"," + number(rb.resval.rpoint[2]);
        return true;
    // Any other type, such as an entity name or a list marker, makes acedCmdS reject the whole
    // call before the command runs.
    default: return false;
    }
}

}  // namespace

int acedCmdS(const resbuf* rb) {
    // The first buffer must name the command as a non-empty string; every later buffer is an
    // answer.
    if (!rb || rb->restype != RTSTR || !rb->resval.rstring || !*rb->resval.rstring) return RTERROR;
    std::wstring name = rb->resval.rstring;
    std::deque<std::wstring> answers;
    // The answers end at a null link or an RTNONE buffer; one value that cannot be typed rejects
    // the call before anything is looked up or changed.
    for (const resbuf* r = rb->rbnext; r && r->restype != RTNONE; r = r->rbnext) {
        std::wstring a;
        if (!answer_of(*r, a)) return RTERROR;
        answers.push_back(std::move(a));
    }
    // An unknown name is refused here, before the input source and quiet setting are touched.
    if (!vorn::ed::find_command(name)) return RTERROR;
    bool quiet = vorn::ed::sysvar_int(L"CMDECHO") == 0;
    // The outer source is read before the swap, so a break still comes from the input that was
    // active when the program called.
    ValueSource source(std::move(answers), quiet, vorn::ed::input_source());
    // The source and quiet setting are installed before the command and restored in reverse order
    // once invoke_command has returned.
    vorn::ed::InputSource* previous = vorn::ed::set_input_source(&source);
    bool was_quiet = vorn::ed::detail::set_quiet(quiet);
    // What goes wrong inside a command that a program runs is the program's to handle, through the
    // result: it does not fail the script line that ran the program.
    bool failed_before = vorn::ed::first_failure().has_value();
    vorn::ed::InvokeResult r = vorn::ed::invoke_command(name);
    bool failed_inside = !failed_before && vorn::ed::first_failure().has_value();
    if (failed_inside) vorn::ed::clear_failures();
    vorn::ed::detail::set_quiet(was_quiet);
    vorn::ed::set_input_source(previous);
    // RTERROR when the command failed or marked a failure, RTCAN when it ran out of answers,
    // otherwise RTNORM.
    if (r != vorn::ed::InvokeResult::ran || failed_inside) return RTERROR;
    return source.ran_out() ? RTCAN : RTNORM;
}

int acedCommandS(int rtype, ...) {
    va_list args;
    va_start(args, rtype);
    resbuf *head = nullptr, *tail = nullptr;
    bool ok = true;
    // Arguments come in pairs of a type code and its value, ending at 0 or RTNONE, e.g. RTSTR,
    // L"LINE", RT3DPOINT, p1, RT3DPOINT, p2, RTNONE.
    for (int type = rtype; type != 0 && type != RTNONE; type = va_arg(args, int)) {
        resbuf* rb = acutNewRb(type);
        if (!rb) {
            ok = false;
            break;
        }
        (tail ? tail->rbnext : head) = rb;
        tail = rb;
        switch (type) {
        // A null result from rb_string fails the call.
        case RTSTR: ok = (rb->resval.rstring = vorn::ed::rb_string(va_arg(args, const ACHAR*))) != nullptr; break;
        // A short travels through the variable arguments as an int and is narrowed back here.
        case RTSHORT: rb->resval.rint = static_cast<short>(va_arg(args, int)); break;
        case RTLONG: rb->resval.rlong = va_arg(args, Adesk::Int32); break;
        case RTREAL:
        case RTANG:
        case RTORINT: rb->resval.rreal = va_arg(args, double); break;
        case RTPOINT:
        case RT3DPOINT: {
            const double* p = va_arg(args, const double*);
            // Points are passed by pointer; a null pointer fails the call.
            if (p) ads_point_set(p, rb->resval.rpoint);
            else ok = false;
            break;
        }
        // An unknown type code stops the reading, because the size of its value is unknown and the
        // following va_arg reads would be misaligned.
        default: ok = false; break;
        }
        if (!ok) break;
    }
    va_end(args);
    // The list built so far is released whether the command ran or reading stopped early.
    int rc = ok ? acedCmdS(head) : RTERROR;
    acutRelRb(head);
    return rc;
}
