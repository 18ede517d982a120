// Keyword lists, input controls, the answer reader and the parsers shared by every prompt.
#include "prompt_core.h"

#include <arx/ed/input.h>
#include <arx/ed/prompt.h>
#include <arx/ed/sysvar.h>
#include <arx/rx/print.h>

#include <mfc/text.h>
#include <win/text.h>

#include <charconv>
#include <cmath>
#include <cwctype>
#include <deque>
#include <numbers>

namespace vorn::ed {
namespace {
// The host's sink for command-line text, stored by install_command_line; the rx sink forwards to
// it only while it is set.
std::function<void(std::wstring_view)> g_out;
// Stays false until install_command_line runs, so command_line_at_line_start reports false and
// prompts keep a leading "\n".
bool g_tracking = false;
// Whether the last text written to the command line ended with a newline.
bool g_at_line_start = true;
}  // namespace

// Stores the host's sink, starts tracking as if at the start of a line, and hooks the rx
// command-line output so each write records whether it ended with "\n" before it reaches the host.
// Empty writes are dropped so they cannot change the line-start state.
void install_command_line(std::function<void(std::wstring_view)> out) {
    g_out = std::move(out);
    g_tracking = true;
    g_at_line_start = true;
    vorn::rx::set_command_line_sink([](std::wstring_view text) {
        if (text.empty()) return;
        g_at_line_start = text.back() == L'\n';
        if (g_out) g_out(text);
    });
}

// Queues the answer in the pushback source in detail, ahead of whatever the current input source
// reads next.
void push_answer(const std::wstring& text) { detail::push_answer(text); }

// Without a tracked command line nothing is known of it, so prompts keep their text as given.
bool command_line_at_line_start() { return g_tracking && g_at_line_start; }

}  // namespace vorn::ed

namespace vorn::ed::detail {
namespace {
// Filled by set_controls and emptied by take_controls, so each set of controls serves only one
// prompt.
Controls g_controls;
std::wstring g_input_text;
// Read by print_prompt and by ask's end-of-input cancel; print_line itself does not check it.
bool g_quiet = false;
// Only grows: ask adds one for end of input and one for "^C".
unsigned long g_cancels = 0;

// Answers put back in front of the input (the rest of a line split at a space), for whoever reads
// next: a prompt or the host's command line. It steps aside once they are read.
class PushbackSource : public InputSource {
public:
    // Queued answers come out first-in first-out, each carrying the line number of the last line
    // read. Once the queue is empty, the source puts the one it wrapped back as the current input
    // source and reads from it, so pushback takes itself out of the chain.
    std::optional<InputLine> next() override {
        if (!m_pending.empty()) {
            InputLine line{std::move(m_pending.front()), last_line().line_number};
            m_pending.pop_front();
            return line;
        }
        InputSource* inner = m_inner;
        set_input_source(inner);
        return inner ? inner->next() : std::nullopt;
    }
    // Both queries pass to the wrapped source and are false when nothing is wrapped.
    bool interactive() const override { return m_inner && m_inner->interactive(); }
    bool user_break() override { return m_inner && m_inner->user_break(); }
    // Installs itself only when it is not already the current source, so repeated pushes queue
    // behind one another and the wrapped source is never itself.
    void push(std::wstring text) {
        if (input_source() != this) {
            m_inner = input_source();
            set_input_source(this);
        }
        m_pending.push_back(std::move(text));
    }

private:
    std::deque<std::wstring> m_pending;
    InputSource* m_inner = nullptr;
};

PushbackSource g_pushback;

bool is_space(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// A leading "\n" of a prompt only ends the line the command line is on.
void print_prompt(const ACHAR* prompt) {
    // Nothing is printed for a null prompt or while quiet.
    if (!prompt || g_quiet) return;
    std::wstring_view p(prompt);
    // For example "\nSelect objects: " written right after output that ended with a newline prints
    // "Select objects: ", with no blank line.
    if (!p.empty() && p.front() == L'\n' && command_line_at_line_start()) p.remove_prefix(1);
    if (!p.empty()) vorn::rx::write_command_line(p);
}

// Returns one past the last character that to_lower changes (an upper-case letter), or 0 when
// there is none; "WPolygon" gives 2.
std::size_t capitals_end(const std::wstring& word) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (vorn::mfc::to_lower(word[i]) != word[i]) end = i + 1;
    return end;
}

// The upper-case letters in order; "WPolygon" gives "WP".
std::wstring capitals_of(const std::wstring& word) {
    std::wstring caps;
    for (wchar_t c : word)
        if (vorn::mfc::to_lower(c) != c) caps += c;
    return caps;
}

// 0: no match; 3: the whole word; 2: its capitals; 1: a cut that keeps every capital.
int match_quality(const std::wstring& word, std::wstring_view answer) {
    // For "WPolygon": "wpolygon" gives 3, "wp" gives 2, "wpol" gives 1 (4 characters, at least the
    // 2 that cover its capitals), and "w" gives 0.
    if (answer.empty()) return 0;
    if (same_text(word, answer)) return 3;
    std::wstring caps = capitals_of(word);
    if (!caps.empty() && same_text(caps, answer)) return 2;
    std::size_t need = capitals_end(word);
    // A word with no capitals (need 0) can only match when typed whole.
    if (need == 0 || answer.size() < need || answer.size() > word.size()) return 0;
    return same_text(std::wstring_view(word).substr(0, answer.size()), answer) ? 1 : 0;
}

}  // namespace

// Words are split at whitespace and commas. The first word that starts with "_" switches every
// later word to the global names, and its "_" is dropped. Local and global names pair up by
// position, and a local name without a global one doubles as its own global. "Ja Nein _Yes No"
// gives {Ja,Yes} and {Nein,No}. A lone "_" only switches modes.
KeywordList KeywordList::parse(std::wstring_view list) {
    std::vector<std::wstring> locals, globals;
    bool in_global = false;
    std::wstring word;
    auto flush = [&] {
        if (word.empty()) return;
        if (word[0] == L'_') {
            in_global = true;
            word.erase(0, 1);
        }
        if (!word.empty()) (in_global ? globals : locals).push_back(word);
        word.clear();
    };
    for (wchar_t c : list) {
        if (is_space(c) || c == L',') flush();
        else word += c;
    }
    flush();
    KeywordList result;
    for (std::size_t i = 0; i < locals.size(); ++i)
        result.words.push_back({locals[i], i < globals.size() ? globals[i] : locals[i]});
    // Global names without a local one are still answerable with "_".
    for (std::size_t i = locals.size(); i < globals.size(); ++i) result.words.push_back({globals[i], globals[i]});
    return result;
}

// The pointer is into words and is valid only while the list is unchanged.
const Keyword* KeywordList::match(std::wstring_view answer) const {
    int i = index_of(answer);
    return i ? &words[i - 1] : nullptr;
}

// The best quality wins and ties go to the earlier keyword because the test is strict. An answer
// of "_" alone becomes empty, matches nothing and gives 0.
int KeywordList::index_of(std::wstring_view answer) const {
    bool global = !answer.empty() && answer[0] == L'_';
    if (global) answer.remove_prefix(1);
    int best = 0, best_quality = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        int q = match_quality(global ? words[i].global : words[i].local, answer);
        if (q > best_quality) {
            best_quality = q;
            best = static_cast<int>(i) + 1;
        }
    }
    return best;
}

// Resetting after the move means the next prompt starts with no flags or keywords.
Controls take_controls() {
    Controls c = std::move(g_controls);
    g_controls = {};
    return c;
}

void set_controls(Controls controls) { g_controls = std::move(controls); }

void set_input_text(std::wstring text) { g_input_text = std::move(text); }

const std::wstring& input_text() { return g_input_text; }

void print_line(const std::wstring& text) {
    // Ends a half-written line first, so the text never runs on after a prompt.
    if (!command_line_at_line_start()) vorn::rx::write_command_line(L"\n");
    vorn::rx::write_command_line(text + L"\n");
}

// Loops only to skip cursor moves that this prompt does not take; the prompt is printed once,
// before the loop.
Reply ask(const ACHAR* prompt, bool moves) {
    print_prompt(prompt);
    for (;;) {
        auto line = read_answer();
        // A missing line means the input ended; that counts as a cancel.
        if (!line) {
            ++g_cancels;
            if (!g_quiet) print_line(L"*Cancel*");
            return {ReplyKind::cancel, {}};
        }
        std::wstring text = line->text;
        std::wstring t = trim(text);
        // The trimmed answer is compared, so "  ^C " also cancels.
        if (t == L"^C") {
            ++g_cancels;
            print_line(L"*Cancel*");
            return {ReplyKind::cancel, {}};
        }
        if (!t.empty() && t[0] == L'~') {
            if (moves) return {ReplyKind::move, t.substr(1)};
            continue;  // the cursor moved over a prompt that does not follow it
        }
        // Blank or all-space answers are Enter; any other answer is returned trimmed.
        if (t.empty()) return {ReplyKind::enter, {}};
        return {ReplyKind::text, t};
    }
}

unsigned long cancel_count() { return g_cancels; }

// Callers loop back to ask after this call, so the same prompt is asked again.
void refuse(const std::wstring& message) {
    print_line(message);
    mark_failure(message);
}

bool set_quiet(bool quiet) {
    bool old = g_quiet;
    g_quiet = quiet;
    return old;
}

void push_answer(std::wstring text) { g_pushback.push(std::move(text)); }

// Strips only space, tab, CR and LF.
std::wstring trim(std::wstring_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return std::wstring(text);
}

bool same_text(std::wstring_view a, std::wstring_view b) {
    // Texts of different lengths never match; otherwise each pair of characters is compared after
    // to_upper.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (vorn::mfc::to_upper(a[i]) != vorn::mfc::to_upper(b[i])) return false;
    return true;
}

std::wstring upper(std::wstring_view text) {
    std::wstring u(text);
    for (auto& c : u) c = vorn::mfc::to_upper(c);
    return u;
}

bool parse_number(std::wstring_view text, double& value) {
    std::wstring t = trim(text);
    // The answer is trimmed and at most 64 characters. Any character above 127 rejects it, so
    // narrowing cannot change its meaning.
    if (t.empty() || t.size() > 64) return false;
    std::string narrow;
    for (wchar_t c : t) {
        if (c > 127) return false;
        narrow += static_cast<char>(c);
    }
    const char* first = narrow.data();
    // from_chars takes no leading "+", so it is skipped; "+1.5" gives 1.5.
    if (*first == '+') ++first;
    double v = 0.0;
    auto [end, ec] = std::from_chars(first, narrow.data() + narrow.size(), v);
    // The whole text must be used and the value finite: "1.5x" fails, an out-of-range "1e999"
    // fails through ec, and "inf" fails through isfinite.
    if (ec != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool parse_integer(std::wstring_view text, long& value) {
    std::wstring t = trim(text);
    if (t.empty() || t.size() > 32) return false;
    std::string narrow;
    for (wchar_t c : t) {
        if (c > 127) return false;
        narrow += static_cast<char>(c);
    }
    const char* first = narrow.data();
    if (*first == '+') ++first;
    long v = 0;
    auto [end, ec] = std::from_chars(first, narrow.data() + narrow.size(), v);
    // Overflow fails through ec, and "1.5" fails because parsing stops at the ".".
    if (ec != std::errc() || end != narrow.data() + narrow.size()) return false;
    value = v;
    return true;
}

double degrees_to_radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// "@" takes the given base, else LASTPOINT, else the origin when LASTPOINT is not a 3D point.
// Absolute input measures from the origin.
bool parse_point(std::wstring_view text, const double* base, double out[3]) {
    std::wstring t = trim(text);
    if (t.empty()) return false;
    double last[3];
    bool relative = t[0] == L'@';
    if (relative) {
        t.erase(0, 1);
        if (!base) {
            resbuf rb;
            if (acedGetVar(L"LASTPOINT", &rb) == RTNORM && rb.restype == RT3DPOINT) {
                for (int i = 0; i < 3; ++i) last[i] = rb.resval.rpoint[i];
            } else {
                last[0] = last[1] = last[2] = 0.0;
            }
            base = last;
        }
        if (t.empty()) {
            for (int i = 0; i < 3; ++i) out[i] = base[i];
            return true;
        }
    }
    double origin[3] = {0.0, 0.0, 0.0};
    const double* from = relative ? base : origin;
    // Polar form: distance<angle in degrees. For "@3<90" from (1,1,5), r is pi/2 and the result is
    // about (1,4,5); z always comes from the starting point.
    if (auto lt = t.find(L'<'); lt != std::wstring::npos) {
        double d, a;
        if (!parse_number(std::wstring_view(t).substr(0, lt), d) || !parse_number(std::wstring_view(t).substr(lt + 1), a))
            return false;
        double r = degrees_to_radians(a);
        out[0] = from[0] + d * std::cos(r);
        out[1] = from[1] + d * std::sin(r);
        out[2] = from[2];
        return true;
    }
    double v[3] = {0.0, 0.0, 0.0};
    int n = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = t.find(L',', start);
        // Checked before parsing, so a fourth component such as "1,2,3,4" is refused.
        if (n == 3) return false;
        if (!parse_number(std::wstring_view(t).substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start),
                          v[n]))
            return false;
        ++n;
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    // A single number such as "5" is not a point.
    if (n < 2) return false;
    out[0] = from[0] + v[0];
    out[1] = from[1] + v[1];
    // "1,2" gives (1,2,0), and "@1,2" from (4,4,7) gives (5,6,7).
    out[2] = n == 3 ? from[2] + v[2] : from[2];
    return true;
}

}  // namespace vorn::ed::detail
