// Multi-line text's look codes: colour, height, bold and italic faces and stacked fractions, read
// into runs and drawn run by run (mtext_format.cpp).
#pragma once

#include <arx/gi/world_draw.h>

#include <string>
#include <vector>

namespace vorn::db {

// A stretch of multi-line text in one look: its letters (the numerator of a stacked fraction, whose
// denominator is `lower`), its height, its colour index (-1: the entity's) or true colour (0xRRGGBB,
// -1: none) and its face (AcGiTextFace). `stack` is the fraction's kind: '^' one part over the other,
// '/' with a line between them, '#' with a slanted line; 0 for plain letters.
struct MTextRun {
    std::wstring text, lower;
    double height = 0.0;
    int color = -1;
    Adesk::Int32 rgb = -1;
    int face = 0;
    wchar_t stack = 0;
    bool same_look(const MTextRun& o) const {
        return height == o.height && color == o.color && rgb == o.rgb && face == o.face;
    }
};

// The paragraphs of the contents as runs, at the entity's height `height`: \C<n>; a colour index,
// \c<n>; a true colour (blue in the high byte), \H<x>; a height and \H<x>x; one relative to the
// current, \f<font>|b1|i1; the faces, \S<a>^<b>; \S<a>/<b>; \S<a>#<b>; a stacked fraction, braces
// keep a change inside them, \P (and \X) start a paragraph, \\ \{ \} are the letters themselves.
std::vector<std::vector<MTextRun>> mtext_runs(const std::wstring& contents, double height);
// True when any run looks other than the entity's plain text (so that plain text keeps its layout).
bool mtext_has_looks(const std::vector<std::vector<MTextRun>>& paragraphs, double height);

struct MTextFrame {
    AcGePoint3d location;
    AcGeVector3d direction, normal;
    double height, width, spacing;
    int attachment;
    Adesk::UInt16 color;     // the entity's colour index and true colour (-1: none), which a run
    Adesk::Int32 trueColor;  // without its own colour shows in
};

// Draws the runs: paragraphs wrapped word by word at the frame's width, each line as far below the
// previous one as 5/3 of its tallest letters (times the spacing), run after run along the line, the
// block of lines held by its attachment point as plain multi-line text is.
void draw_mtext_runs(AcGiWorldDraw* wd, const std::vector<std::vector<MTextRun>>& paragraphs, const MTextFrame& frame);

}  // namespace vorn::db
