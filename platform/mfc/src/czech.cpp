// Czech collation and letter case for the class library's strings.
#include <mfc/text.h>

#include <cwctype>
#include <vector>

namespace {

// One collation element: primary (letter), secondary (accent), tertiary (case).
struct Weight {
    // Rank of the base letter; all punctuation sorts before all digits, all digits before all
    // letters, and all letters before every other character.
    int primary;
    int secondary;
    int tertiary;
};

// Base letters of the Czech alphabet in order; "ch" is handled as a contraction after 'h'.
constexpr std::wstring_view kAlphabet = L"abcčdefgh\x1ijklmnopqrřsštuvwxyzž";  // \x1 marks "ch"

// For the same base letter, the plain form (0) sorts first, and the accented forms follow in this
// order, so é (acute, 1) sorts before ě (caron, 2).
enum Accent { kNone = 0, kAcute = 1, kCaron = 2, kRing = 3, kUmlaut = 4, kGrave = 5, kCircumflex = 6 };

struct Decomposed {
    wchar_t base;  // lower-case base letter
    int accent;
};

// The letters with diacritics that map to a base letter with a secondary difference; letters that
// are letters of their own in Czech (č, ř, š, ž) are in kAlphabet instead.
Decomposed decompose(wchar_t lower) {
    switch (lower) {
    case L'á': return {L'a', kAcute};
    case L'ä': return {L'a', kUmlaut};
    case L'à': return {L'a', kGrave};
    case L'â': return {L'a', kCircumflex};
    case L'ď': return {L'd', kCaron};
    case L'é': return {L'e', kAcute};
    case L'ě': return {L'e', kCaron};
    case L'ë': return {L'e', kUmlaut};
    case L'è': return {L'e', kGrave};
    case L'ê': return {L'e', kCircumflex};
    case L'í': return {L'i', kAcute};
    case L'ľ': return {L'l', kCaron};
    case L'ĺ': return {L'l', kAcute};
    case L'ň': return {L'n', kCaron};
    case L'ó': return {L'o', kAcute};
    case L'ö': return {L'o', kUmlaut};
    case L'ô': return {L'o', kCircumflex};
    case L'ŕ': return {L'r', kAcute};
    case L'ť': return {L't', kCaron};
    case L'ú': return {L'u', kAcute};
    case L'ů': return {L'u', kRing};
    case L'ü': return {L'u', kUmlaut};
    case L'ý': return {L'y', kAcute};
    default: return {lower, kNone};
    }
}

// The primary bands keep punctuation (1 plus its code, at most 192) before digits (1000–1009),
// digits before letters (2000 plus the alphabet position), and letters before everything else
// (3000 plus the lower-case code).
constexpr int kPunctuationBase = 1;
constexpr int kDigitBase = 1000;
constexpr int kLetterBase = 2000;
constexpr int kOtherBase = 3000;

// The position in kAlphabet is the letter's rank: c is 2002, č 2003, h 2008, the ch marker 2009
// and i 2010, so "chata" sorts after "hrad" and before "ihned". Returns -1 for anything that is
// not in the alphabet.
int letter_primary(wchar_t base) {
    auto pos = kAlphabet.find(base);
    return pos == std::wstring_view::npos ? -1 : kLetterBase + static_cast<int>(pos);
}

std::vector<Weight> weights(std::wstring_view s) {
    std::vector<Weight> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        wchar_t lower = vorn::mfc::to_lower(c);
        // Upper case gets tertiary 1 and lower case 0, so with case on, "a" sorts before "A" when
        // nothing else differs.
        int tertiary = lower != c ? 1 : 0;
        // "ch" becomes one element ranked after h. Its tertiary encodes the case of both letters:
        // "ch" gives 0, "cH" 1, "Ch" 2 and "CH" 3. The second letter is consumed by the ++i.
        if (lower == L'c' && i + 1 < s.size() && vorn::mfc::to_lower(s[i + 1]) == L'h') {
            out.push_back({letter_primary(L'\x1'), kNone, tertiary * 2 + (s[i + 1] != L'h' ? 1 : 0)});
            ++i;
            continue;
        }
        Decomposed d = decompose(lower);
        // Letters that rank on their own, such as č, come back from decompose unchanged and find
        // their own place. A letter such as á finds a's place and carries accent 1.
        int primary = letter_primary(d.base);
        if (primary < 0) {
            // Digits are tested before the punctuation range, which also covers them, so that they
            // land in their own band.
            if (c >= L'0' && c <= L'9') primary = kDigitBase + (c - L'0');
            else if (c < 0x80 || (c >= 0xa0 && c < 0xc0)) primary = kPunctuationBase + c;
            else primary = kOtherBase + static_cast<int>(lower);
        }
        out.push_back({primary, d.accent, tertiary});
    }
    return out;
}

// The levels are compared in turn: primaries over the common length, then the lengths, then the
// accents, then the case when asked. A later level only decides when every earlier one ties. For
// example, "be" and "bé" tie on primaries and length, then 0 against 1 on accents gives -1.
int collate_levels(std::wstring_view a, std::wstring_view b, bool with_case) {
    auto wa = weights(a);
    auto wb = weights(b);
    size_t n = std::min(wa.size(), wb.size());
    for (size_t i = 0; i < n; ++i)
        if (wa[i].primary != wb[i].primary) return wa[i].primary < wb[i].primary ? -1 : 1;
    // The lengths are counted in collation elements, so "ch" counts as one. A shorter sequence
    // whose primaries match the start of the longer one sorts first, before any accent is looked
    // at.
    if (wa.size() != wb.size()) return wa.size() < wb.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i)
        if (wa[i].secondary != wb[i].secondary) return wa[i].secondary < wb[i].secondary ? -1 : 1;
    if (with_case)
        for (size_t i = 0; i < n; ++i)
            if (wa[i].tertiary != wb[i].tertiary) return wa[i].tertiary < wb[i].tertiary ? -1 : 1;
    // Equal under the collation: fall back to code points so that the order is total.
    if (with_case && a != b) return a < b ? -1 : 1;
    // Without case, strings that differ only in letter case compare equal.
    return 0;
}

}  // namespace

namespace vorn::mfc {

// Case mapping is done by hand for ASCII, the Latin-1 range and the Latin Extended-A pairs, so
// that Czech letters do not depend on the C locale. Everything else goes to towupper.
wchar_t to_upper(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
    if (c >= 0xe0 && c <= 0xfe && c != 0xf7) return wchar_t(c - 0x20);
    if (c == 0xff) return 0x178;
    // In these ranges the upper-case letter is the even code and the lower-case letter the odd
    // one: 0x10d (č) maps to 0x10c and 0x159 (ř) to 0x158.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177)) return (c & 1) ? wchar_t(c - 1) : c;
    // Here the pairing is reversed, with the odd code upper case: 0x17e (ž) maps to 0x17d and
    // 0x148 (ň) to 0x147.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e)) return (c & 1) ? c : wchar_t(c - 1);
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

// This mirrors to_upper range for range, so applying to_lower after to_upper gives back the
// lower-case letter for every pair handled above.
wchar_t to_lower(wchar_t c) {
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c;
    if (c >= 0xc0 && c <= 0xde && c != 0xd7) return wchar_t(c + 0x20);
    if (c == 0x178) return 0xff;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177)) return (c & 1) ? c : wchar_t(c + 1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e)) return (c & 1) ? wchar_t(c + 1) : c;
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

int collate(std::wstring_view a, std::wstring_view b) { return collate_levels(a, b, true); }

int collate_no_case(std::wstring_view a, std::wstring_view b) { return collate_levels(a, b, false); }

// Compares plain code points after lowering, with no collation. Because of that, č (0x10d) sorts
// after z here, unlike in collate. A string that is a prefix of the other sorts first.
int compare_no_case(std::wstring_view a, std::wstring_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        wchar_t x = to_lower(a[i]), y = to_lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace vorn::mfc
