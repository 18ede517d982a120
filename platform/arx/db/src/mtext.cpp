// AcDbMText.
#include "dxf_filer.h"
#include "mtext_format.h"
#include "ocs.h"

#include <arx/db/database.h>
#include <arx/db/mtext.h>
#include <arx/db/text.h>
#include <arx/gi/recorder.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_DXF_DEFINE_MEMBERS(AcDbMText, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, MTEXT, nullptr)
VORN_DB_DEFINE_FILING(AcDbMText, AcDbEntity)

using vorn::db::DxfSegment;
using vorn::db::Tag;

AcDbMText::AcDbMText() = default;
AcDbMText::~AcDbMText() = default;
AcGePoint3d AcDbMText::location() const { assertReadEnabled(); return m_loc; }
Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& p) { assertWriteEnabled(); m_loc = p; return Acad::eOk; }
ACHAR* AcDbMText::contents() const {
    assertReadEnabled();
    auto* p = new ACHAR[m_contents.size() + 1];
    std::wmemcpy(p, m_contents.c_str(), m_contents.size() + 1);
    return p;
}
Acad::ErrorStatus AcDbMText::setContents(const ACHAR* t) { assertWriteEnabled(); m_contents = t ? t : L""; return Acad::eOk; }
double AcDbMText::textHeight() const { assertReadEnabled(); return m_height; }
Acad::ErrorStatus AcDbMText::setTextHeight(double h) {
    if (!(h > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_height = h;
    return Acad::eOk;
}
double AcDbMText::width() const { assertReadEnabled(); return m_width; }
Acad::ErrorStatus AcDbMText::setWidth(double w) { assertWriteEnabled(); m_width = w; return Acad::eOk; }
AcDbMText::AttachmentPoint AcDbMText::attachment() const { assertReadEnabled(); return static_cast<AttachmentPoint>(m_attach); }
Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint a) { assertWriteEnabled(); m_attach = static_cast<Adesk::Int16>(a); return Acad::eOk; }
AcGeVector3d AcDbMText::direction() const { assertReadEnabled(); return m_dir; }
Acad::ErrorStatus AcDbMText::setDirection(const AcGeVector3d& d) {
    if (d.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_dir = d.normal();
    return Acad::eOk;
}
AcGeVector3d AcDbMText::normal() const { assertReadEnabled(); return m_normal; }
Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = vorn::db::safe_normal(n);
    return Acad::eOk;
}
double AcDbMText::rotation() const { assertReadEnabled(); return vorn::db::ocs_angle(m_normal, m_dir); }
Acad::ErrorStatus AcDbMText::setRotation(double r) { assertWriteEnabled(); m_dir = vorn::db::ocs_direction(m_normal, r); return Acad::eOk; }
AcDbObjectId AcDbMText::textStyle() const { assertReadEnabled(); return m_style; }
Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId id) { assertWriteEnabled(); m_style = id; return Acad::eOk; }

namespace vorn::db {

// The plain lines of multi-line text contents: paragraph breaks (\P, and \X between a dimension's
// texts) start lines, stacked fractions (\Sa/b;) read a/b, \U+XXXX is its character, other format
// codes (fonts, heights, colours, underlines) are dropped, braces group without showing.
std::vector<std::wstring> mtext_lines(const std::wstring& s) {
    std::vector<std::wstring> lines;
    for (const auto& runs : mtext_runs(s, 1.0)) {
        lines.emplace_back();
        for (const MTextRun& r : runs) lines.back() += r.stack ? r.text + L'/' + r.lower : r.text;
    }
    return lines;
}

}  // namespace vorn::db

namespace {

// Where multi-line text puts its lines: paragraphs wrapped word by word at the box width (a word
// longer than the box keeps its line), lines 5/3 of the height (times the spacing factor) apart; the
// attachment point holds the block of lines (from the first line's capitals to the last one's
// baseline): its row says which edge or the middle, its column how each line is aligned. Each line
// is given by the point of its top at its column.
struct MTextLine {
    std::wstring text;
    AcGePoint3d top;
};

std::vector<MTextLine> mtext_layout(const std::wstring& contents, const AcGePoint3d& loc, const AcGeVector3d& dir,
                                    const AcGeVector3d& normal, double height, double width, double spacing,
                                    int attachment, const AcGiGeometry& measure) {
    std::vector<std::wstring> lines;
    for (const std::wstring& paragraph : vorn::db::mtext_lines(contents)) {
        if (width <= 0) {
            lines.push_back(paragraph);
            continue;
        }
        std::wstring line;
        std::size_t at = 0;
        while (at <= paragraph.size()) {
            std::size_t space = paragraph.find(L' ', at);
            std::wstring word = paragraph.substr(at, space == std::wstring::npos ? std::wstring::npos : space - at);
            std::wstring longer = line.empty() ? word : line + L' ' + word;
            if (!line.empty() && measure.textLength(longer.c_str(), height, 1.0) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            if (space == std::wstring::npos) break;
            at = space + 1;
        }
        lines.push_back(line);
    }
    AcGeVector3d up = normal.crossProduct(dir).normal();
    double pitch = height * 5.0 / 3.0 * spacing;
    double block = height + pitch * static_cast<double>(lines.size() - 1);
    int row = (attachment - 1) / 3;
    double top = row == 0 ? 0.0 : row == 1 ? block / 2 : block;
    std::vector<MTextLine> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.push_back({lines[i], loc + up * (top - pitch * static_cast<double>(i))});
    return out;
}

}  // namespace

bool AcDbMText::subWorldDraw(AcGiWorldDraw* wd) {
    // Text with look codes is drawn run by run; plain text line by line, as it always was.
    auto paragraphs = vorn::db::mtext_runs(m_contents, m_height);
    if (vorn::db::mtext_has_looks(paragraphs, m_height)) {
        AcCmColor c = color();
        vorn::db::MTextFrame frame{m_loc, m_dir, m_normal, m_height, m_width, m_spacing, m_attach, colorIndex(),
                                   c.isByColor() ? static_cast<Adesk::Int32>(c.rgb() & 0xFFFFFF) : -1};
        vorn::db::draw_mtext_runs(wd, paragraphs, frame);
        return true;
    }
    int column = (m_attach - 1) % 3;
    for (const MTextLine& line : mtext_layout(m_contents, m_loc, m_dir, m_normal, m_height, m_width, m_spacing, m_attach, wd->geometry())) {
        if (line.text.empty()) continue;
        wd->geometry().alignedText(line.top, line.top, m_normal, m_dir, m_height, 1.0, 0.0, line.text.c_str(), column, 3);
    }
    return true;
}

Acad::ErrorStatus AcDbMText::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    m_loc = m * m_loc;
    m_dir = (m * m_dir).normal();
    m_normal = vorn::db::safe_normal(m * m_normal);
    if (m.det() < 0) m_normal = -m_normal;
    m_height *= m.scale();
    m_width *= m.scale();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::subExplode(AcDbVoidPtrArray& out) const {
    // One text a line, placed and aligned as drawn; the wrapping is measured as a context without
    // fonts measures.
    vorn::gi::Recorder estimate;
    int column = (m_attach - 1) % 3;
    for (const MTextLine& line : mtext_layout(m_contents, m_loc, m_dir, m_normal, m_height, m_width, m_spacing, m_attach, estimate.geometry())) {
        if (line.text.empty()) continue;
        auto* t = new AcDbText(line.top, line.text.c_str(), m_style, m_height, vorn::db::ocs_angle(m_normal, m_dir));
        t->setPropertiesFrom(this, false);
        t->setNormal(m_normal);
        t->setHorizontalMode(column == 0 ? AcDb::kTextLeft : column == 1 ? AcDb::kTextCenter : AcDb::kTextRight);
        t->setVerticalMode(AcDb::kTextTop);
        t->setAlignmentPoint(line.top);
        out.append(t);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbMText");
    f->writePoint3d(10, m_loc);
    f->writeDouble(40, m_height);
    f->writeDouble(41, m_width);
    f->writeInt16(71, m_attach);
    f->writeInt16(72, m_drawDir);
    // Contents past 250 characters go in chunks of group 3, the rest in group 1.
    std::size_t pos = 0;
    while (m_contents.size() - pos > 250) {
        f->writeString(3, m_contents.substr(pos, 250).c_str());
        pos += 250;
    }
    f->writeString(1, m_contents.substr(pos).c_str());
    f->writeString(7, vorn::db::record_name_of(m_style, L"Standard").c_str());
    if (!vorn::db::is_world_z(m_normal)) f->writeVector3d(210, m_normal);
    f->writeVector3d(11, m_dir);
    if (m_spacing != 1.0) f->writeDouble(44, m_spacing);
    vorn::db::write_kept(f, this, L"AcDbMText");
    return f->filerStatus();
}

Acad::ErrorStatus AcDbMText::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbMText"sv);
    std::wstring chunks, last;
    bool haveDir = false;
    double rotation = 0;
    for (const Tag& t : seg) {
        switch (t.code) {
        case 10: m_loc = t.point(); break;
        case 40: m_height = t.x() > 0 ? t.x() : 2.5; break;
        case 41: m_width = t.x(); break;
        case 71: m_attach = static_cast<Adesk::Int16>(t.i >= 1 && t.i <= 9 ? t.i : 1); break;
        case 72: m_drawDir = static_cast<Adesk::Int16>(t.i); break;
        case 3: chunks += t.s; break;
        case 1: last = t.s; break;
        case 7: m_style = vorn::db::style_for_read(f->database(), t.s, t.line); break;
        case 210: m_normal = vorn::db::safe_normal(t.vector()); break;
        case 11:
            if (!t.vector().isZeroLength()) {
                m_dir = t.vector().normal();
                haveDir = true;
            }
            break;
        case 50: rotation = vorn::db::rad(t.x()); break;  // degrees, as other writers give it
        case 44: m_spacing = t.x() > 0 ? t.x() : 1.0; break;
        default: seg.keep(t);
        }
    }
    m_contents = chunks + last;
    if (!haveDir) m_dir = vorn::db::ocs_direction(m_normal, rotation);
    seg.finish(this);
    return f->filerStatus();
}
