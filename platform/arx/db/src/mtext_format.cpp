// Multi-line text's look codes read into runs, and the runs laid out and drawn.
#include "mtext_format.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace vorn::db {
namespace {

// A stacked fraction's parts are this much of the line's height; the denominator's baseline lies
// this far below the line's, the numerator's this far above it (of the height), the line between
// them half way up.
constexpr double kStackPart = 0.6;
// At height 10 each part is 6 tall; the denominator spans 2 below the baseline to 4 above it, the
// numerator 6 to 12 above it, leaving the gap from 4 to 6 whose middle, 5, is where the bar goes.
constexpr double kStackLowerBase = -0.2;
constexpr double kStackUpperBase = 0.6;

// The value of a code from `i` (its first character) to its semicolon; `i` is left on the semicolon
// (or the end when there is none).
std::wstring code_value(const std::wstring& s, std::size_t& i) {
    // For "\H2.5x;ab" with `i` on the 2, this returns "2.5x" and leaves `i` on the semicolon,
    // which the caller's loop step then passes; with no semicolon `i` becomes the length and the
    // caller's loop ends.
    std::size_t semi = s.find(L';', i);
    std::wstring v = s.substr(i, semi == std::wstring::npos ? std::wstring::npos : semi - i);
    i = semi == std::wstring::npos ? s.size() : semi;
    return v;
}

// The face a font code \f<name>|b1|i0|...; names.
int face_of(const std::wstring& font) {
    // Only b and i keys change the face, and a later key overrides an earlier one: "Sans|b1|i0"
    // gives bold alone.
    int face = kAcGiTextRegular;
    for (std::size_t bar = font.find(L'|'); bar != std::wstring::npos; bar = font.find(L'|', bar + 1)) {
        // A bar that ends the name has no key after it, so the scan stops.
        if (bar + 1 >= font.size()) break;
        wchar_t k = font[bar + 1];
        // A missing or other digit counts as off.
        bool on = bar + 2 < font.size() && font[bar + 2] == L'1';
        if (k == L'b') face = on ? (face | kAcGiTextBold) : (face & ~kAcGiTextBold);
        if (k == L'i') face = on ? (face | kAcGiTextItalic) : (face & ~kAcGiTextItalic);
    }
    return face;
}

}  // namespace

std::vector<std::vector<MTextRun>> mtext_runs(const std::wstring& s, double height) {
    // Starts with one empty paragraph, so empty contents still give one paragraph, with no runs.
    std::vector<std::vector<MTextRun>> paragraphs(1);
    // `look` is the look new letters take; `scopes` holds the looks saved at each open brace, and
    // an unmatched closing brace changes nothing.
    MTextRun look;
    look.height = height;
    std::vector<MTextRun> scopes;
    auto add = [&](wchar_t c) {
        auto& runs = paragraphs.back();
        // A fraction never takes the letters after it, so letters following a fraction begin a run
        // of their own.
        if (runs.empty() || runs.back().stack || !runs.back().same_look(look)) {
            runs.push_back(look);
            runs.back().text.clear();
        }
        runs.back().text += c;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'{') {
            scopes.push_back(look);
            continue;
        }
        if (c == L'}') {
            if (!scopes.empty()) {
                look = scopes.back();
                scopes.pop_back();
            }
            continue;
        }
        // A backslash that ends the contents is kept as a letter.
        if (c != L'\\' || i + 1 >= s.size()) {
            add(c);
            continue;
        }
        wchar_t k = s[++i];
        switch (k) {
        case L'P':
        case L'X': paragraphs.emplace_back(); break;
        case L'~': add(L' '); break;
        case L'\\':
        case L'{':
        case L'}': add(k); break;
        case L'C': {
            // `++i` steps past the code letter, so for "\C1;" the value read is "1".
            std::wstring v = code_value(s, ++i);
            int n = static_cast<int>(std::wcstol(v.c_str(), nullptr, 10));
            // An index outside 0 to 256 leaves the look unchanged; a valid one clears any true
            // colour, so whichever colour code comes later wins.
            if (n >= 0 && n <= 256) {
                look.color = n;
                look.rgb = -1;
            }
            break;
        }
        case L'c': {
            std::wstring v = code_value(s, ++i);
            long n = std::wcstol(v.c_str(), nullptr, 10) & 0xFFFFFF;
            // Written with blue in the high byte.
            look.rgb = static_cast<Adesk::Int32>(((n & 255) << 16) | (n & 0xFF00) | ((n >> 16) & 255));
            break;
        }
        case L'H': {
            std::wstring v = code_value(s, ++i);
            double x = std::wcstod(v.c_str(), nullptr);
            bool relative = !v.empty() && (v.back() == L'x' || v.back() == L'X');
            // At height 10, "\H0.5x;" gives 5 and "\H3;" gives 3; a value that is zero, negative
            // or unreadable leaves the height as it was.
            if (x > 0) look.height = relative ? look.height * x : x;
            break;
        }
        case L'f':
            look.face = face_of(code_value(s, ++i));
            break;
        case L'S': {
            std::wstring v = code_value(s, ++i);
            // "\S1/2;" gives numerator "1", denominator "2" and kind '/'; without any of the three
            // marks, the value's letters are added as plain text.
            std::size_t at = v.find_first_of(L"^/#");
            if (at == std::wstring::npos) {
                for (wchar_t ch : v) add(ch);
                break;
            }
            // The fraction copies the current height, colour and face, and is pushed directly, so
            // it is always a run of its own.
            MTextRun f = look;
            f.stack = v[at];
            f.text = v.substr(0, at);
            f.lower = v.substr(at + 1);
            // A tolerance's denominator is written after a space: "\S+0.1^ -0.2;".
            if (f.stack == L'^' && !f.lower.empty() && f.lower[0] == L' ') f.lower.erase(0, 1);
            paragraphs.back().push_back(f);
            break;
        }
        case L'U':
            // \U+XXXX: four hexadecimal digits.
            if (i + 5 < s.size() && s[i + 1] == L'+') {
                unsigned code = 0;
                std::size_t j = i + 2;
                for (; j < i + 6 && std::iswxdigit(s[j]); ++j)
                    code = code * 16 + static_cast<unsigned>(std::iswdigit(s[j]) ? s[j] - L'0' : std::towlower(s[j]) - L'a' + 10);
                if (j == i + 6) {
                    add(static_cast<wchar_t>(code));
                    i += 5;
                }
            }
            break;
        // These codes carry a value up to a semicolon; it is skipped so that it does not show as
        // letters.
        case L'F': case L'W': case L'Q': case L'T': case L'A': case L'p':
            code_value(s, ++i);
            break;
        default: break;  // \L \l \O \o \K \k \N and the like change no letters
        }
    }
    return paragraphs;
}

bool mtext_has_looks(const std::vector<std::vector<MTextRun>>& paragraphs, double height) {
    for (const auto& runs : paragraphs)
        for (const MTextRun& r : runs)
            if (r.stack || r.color >= 0 || r.rgb >= 0 || r.face != 0 || r.height != height) return true;
    return false;
}

namespace {

double run_length(const AcGiGeometry& g, const MTextRun& r) {
    if (!r.stack) return g.faceTextLength(r.text.c_str(), r.height, 1.0, r.face);
    double part = r.height * kStackPart;
    double upper = g.faceTextLength(r.text.c_str(), part, 1.0, r.face), lower = g.faceTextLength(r.lower.c_str(), part, 1.0, r.face);
    // With a numerator 3 long and a denominator 5 long, a stacked fraction is 5 long, and a '#'
    // one is 8, its parts standing side by side.
    return r.stack == L'#' ? upper + lower : std::max(upper, lower);
}

struct Line {
    std::vector<MTextRun> runs;
    // `length` is the sum of the lengths of the pieces appended; `tallest` is their greatest
    // height, 0 while the line has no runs.
    double length = 0.0, tallest = 0.0;
};

// Appends a piece to the line, into its last run when it looks alike.
void append(Line& line, const MTextRun& piece, double length) {
    // Only plain pieces merge, and only into a plain last run, so each fraction stays a run that
    // drawing can place on its own.
    if (!piece.stack && !line.runs.empty() && !line.runs.back().stack && line.runs.back().same_look(piece))
        line.runs.back().text += piece.text;
    else
        line.runs.push_back(piece);
    line.length += length;
    line.tallest = std::max(line.tallest, piece.height);
}

// The paragraph's lines, wrapped at spaces where the box has a width (a word longer than the box
// keeps its line).
std::vector<Line> wrapped(const AcGiGeometry& g, const std::vector<MTextRun>& runs, double width) {
    // Words: the pieces between spaces, each space kept with the word after it.
    struct Piece {
        MTextRun run;
        double length;
        bool space;
    };
    // A space begins a new word unless the current word is still empty; pieces in different looks
    // with no space between them stay one word, and a fraction joins the word it follows.
    std::vector<std::vector<Piece>> words(1);
    for (const MTextRun& r : runs) {
        if (r.stack) {
            words.back().push_back({r, run_length(g, r), false});
            continue;
        }
        std::size_t at = 0;
        while (at < r.text.size()) {
            std::size_t space = r.text.find(L' ', at);
            if (space == at) {
                MTextRun sp = r;
                sp.text = L" ";
                if (!words.back().empty()) words.emplace_back();
                words.back().push_back({sp, run_length(g, sp), true});
                ++at;
                continue;
            }
            MTextRun w = r;
            w.text = r.text.substr(at, space == std::wstring::npos ? std::wstring::npos : space - at);
            words.back().push_back({w, run_length(g, w), false});
            // `at` is left on the space, so the next pass makes it a piece of its own.
            at = space == std::wstring::npos ? r.text.size() : space;
        }
    }
    // Starts with one empty line, so an empty paragraph still yields one line.
    std::vector<Line> lines(1);
    for (const auto& word : words) {
        double length = 0, spaces = 0;
        for (const Piece& p : word) {
            length += p.length;
            if (p.space) spaces += p.length;
        }
        Line& line = lines.back();
        bool fits = width <= 0 || line.runs.empty() || line.length + length <= width;
        if (!fits) lines.emplace_back();
        for (const Piece& p : word)
            if (!(p.space && !fits)) append(lines.back(), p.run, p.length);
    }
    return lines;
}

}  // namespace

void draw_mtext_runs(AcGiWorldDraw* wd, const std::vector<std::vector<MTextRun>>& paragraphs, const MTextFrame& frame) {
    AcGiGeometry& g = wd->geometry();
    std::vector<Line> lines;
    for (const auto& runs : paragraphs)
        for (Line& l : wrapped(g, runs, frame.width)) lines.push_back(std::move(l));
    for (Line& l : lines)
        if (l.tallest <= 0) l.tallest = frame.height;
    // From the block's top down to each line's baseline.
    std::vector<double> below(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        below[i] = i == 0 ? lines[0].tallest : below[i - 1] + lines[i].tallest * 5.0 / 3.0 * frame.spacing;
    double block = below.back();
    int row = (frame.attachment - 1) / 3, column = (frame.attachment - 1) % 3;
    // Attachments 1 to 3 put the block's top at the location, 4 to 6 its middle, 7 to 9 its last
    // baseline. For attachment 5 and a block of 26.67, the top is 13.33 above the location.
    double top = row == 0 ? 0.0 : row == 1 ? block / 2 : block;
    AcGeVector3d dir = frame.direction.normal(), up = frame.normal.crossProduct(dir).normal();
    AcGiSubEntityTraits& traits = wd->subEntityTraits();
    // A run's true colour wins over its colour index; a run with neither shows in the entity's
    // colours.
    auto colour = [&](const MTextRun& r) {
        if (r.rgb >= 0) {
            // Not by block, which would take the reference's colour over the true one.
            traits.setColor(256);
            traits.setTrueColor(r.rgb);
        } else if (r.color >= 0) {
            traits.setColor(static_cast<Adesk::UInt16>(r.color));
            traits.setTrueColor(-1);
        } else {
            traits.setColor(frame.color);
            traits.setTrueColor(frame.trueColor);
        }
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        double x = column == 0 ? 0.0 : column == 1 ? -line.length / 2 : -line.length;
        AcGePoint3d base = frame.location + up * (top - below[i]);
        for (const MTextRun& r : line.runs) {
            colour(r);
            double length = run_length(g, r);
            AcGePoint3d at = base + dir * x;
            if (!r.stack) {
                if (!r.text.empty()) g.faceText(at, frame.normal, dir, r.height, 1.0, 0.0, r.text.c_str(), r.face);
                x += length;
                continue;
            }
            double part = r.height * kStackPart;
            double upper = g.faceTextLength(r.text.c_str(), part, 1.0, r.face);
            double lower = g.faceTextLength(r.lower.c_str(), part, 1.0, r.face);
            // One over the other, each centred on the fraction; slanted: side by side.
            double ux = r.stack == L'#' ? 0.0 : (length - upper) / 2;
            double lx = r.stack == L'#' ? upper : (length - lower) / 2;
            g.faceText(at + dir * ux + up * (r.height * kStackUpperBase), frame.normal, dir, part, 1.0, 0.0, r.text.c_str(), r.face);
            g.faceText(at + dir * lx + up * (r.height * kStackLowerBase), frame.normal, dir, part, 1.0, 0.0, r.lower.c_str(), r.face);
            // At (-0.2 + 0.6 + 0.6) / 2 = 0.5 of the height, inside the gap between the two parts;
            // '^' draws no line.
            double mid = r.height * (kStackLowerBase + kStackPart + kStackUpperBase) / 2;
            if (r.stack == L'/') {
                AcGePoint3d bar[2] = {at + up * mid, at + dir * length + up * mid};
                g.polyline(2, bar);
            } else if (r.stack == L'#') {
                // Reach is 0.7 of the height, so the slant runs from 0.2 below the baseline to 1.2
                // above it, spanning both parts, and leans 0.21 of the height on either side of
                // the numerator's end.
                double reach = r.height * (kStackUpperBase + kStackPart - kStackLowerBase) / 2;
                AcGePoint3d bar[2] = {at + dir * (upper - reach * 0.3) + up * (mid - reach),
                                      at + dir * (upper + reach * 0.3) + up * (mid + reach)};
                g.polyline(2, bar);
            }
            x += length;
        }
    }
    // Puts back the entity's colours, so that whatever is drawn after the runs does not take the
    // last run's colour.
    traits.setColor(frame.color);
    traits.setTrueColor(frame.trueColor);
}

}  // namespace vorn::db
