// AcDbText, AcDbAttributeDefinition and AcDbAttribute.
#include "dxf_filer.h"
#include "ocs.h"

#include <arx/db/database.h>
#include <arx/db/text.h>

#include <arx/gi/recorder.h>

#include <cmath>
#include <cwchar>

// A segment named by a literal view: its length is known where it is named, not counted for each record.
using std::string_view_literals::operator""sv;

ACRX_DXF_DEFINE_MEMBERS(AcDbText, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, TEXT, nullptr)
ACRX_DXF_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, ATTDEF, nullptr)
ACRX_DXF_DEFINE_MEMBERS(AcDbAttribute, AcDbText, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, ATTRIB, nullptr)
VORN_DB_DEFINE_FILING(AcDbText, AcDbEntity)
VORN_DB_DEFINE_FILING(AcDbAttributeDefinition, AcDbText)
VORN_DB_DEFINE_FILING(AcDbAttribute, AcDbText)

using vorn::db::DxfSegment;
using vorn::db::Tag;

namespace {
// Returns a new[] array the caller owns and must delete[], always ending in a terminator; an empty
// view gives a one-element array that holds only the terminator.
ACHAR* dup(std::wstring_view s) {
    auto* p = new ACHAR[s.size() + 1];
    std::wmemcpy(p, s.data(), s.size());
    p[s.size()] = L'\0';
    return p;
}
}  // namespace

AcDbText::AcDbText() = default;
// Position and alignment point both start at p, so a new text of the default alignment has its two
// points equal, as grip moves and DXF reads keep them. A null text becomes an empty string.
AcDbText::AcDbText(const AcGePoint3d& p, const ACHAR* text, AcDbObjectId style, double height, double rotation)
    : m_pos(p), m_align(p), m_height(height), m_rotation(rotation), m_text(text ? text : L""), m_style(style) {}
AcDbText::~AcDbText() = default;

// A text with no set of its own reads the one static default set shared by all texts, so reading
// never allocates.
const vorn::db::TextRarelySet& AcDbText::rarely() const {
    static const vorn::db::TextRarelySet kDefault;
    return m_rarely ? *m_rarely : kDefault;
}
// Allocates the set on the first write; it then stays allocated until setAttributeFromBlock resets
// it.
vorn::db::TextRarelySet& AcDbText::rarelyForWrite() {
    if (!m_rarely) m_rarely = std::make_unique<vorn::db::TextRarelySet>();
    return *m_rarely;
}

AcGePoint3d AcDbText::position() const { assertReadEnabled(); return m_pos; }
Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& p) { assertWriteEnabled(); m_pos = p; return Acad::eOk; }
AcGePoint3d AcDbText::alignmentPoint() const { assertReadEnabled(); return m_align; }
Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& p) { assertWriteEnabled(); m_align = p; return Acad::eOk; }
// Both modes 0 is the only case in which the alignment point is neither drawn from, gripped nor
// written to DXF.
bool AcDbText::isDefaultAlignment() const { assertReadEnabled(); return m_hmode == 0 && m_vmode == 0; }
double AcDbText::height() const { assertReadEnabled(); return m_height; }
// A negative height is refused before the object is opened for write, so a refused call changes
// nothing. A height of 0 is accepted, and subSetDatabaseDefaults later replaces it.
Acad::ErrorStatus AcDbText::setHeight(double h) {
    if (h < 0) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_height = h;
    return Acad::eOk;
}
double AcDbText::rotation() const { assertReadEnabled(); return m_rotation; }
Acad::ErrorStatus AcDbText::setRotation(double r) { assertWriteEnabled(); m_rotation = r; return Acad::eOk; }
double AcDbText::widthFactor() const { assertReadEnabled(); return rarely().width; }
// The test is written as !(w > 0) so that NaN is refused along with 0 and negatives, because every
// comparison with NaN is false. A width equal to the current one allocates no set.
Acad::ErrorStatus AcDbText::setWidthFactor(double w) {
    if (!(w > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    if (w != rarely().width) rarelyForWrite().width = w;
    return Acad::eOk;
}
double AcDbText::oblique() const { assertReadEnabled(); return rarely().oblique; }
// As with width, setting the value the text already has allocates no set, so a text left at its
// defaults carries none.
Acad::ErrorStatus AcDbText::setOblique(double o) {
    assertWriteEnabled();
    if (o != rarely().oblique) rarelyForWrite().oblique = o;
    return Acad::eOk;
}
double AcDbText::thickness() const { assertReadEnabled(); return rarely().thickness; }
Acad::ErrorStatus AcDbText::setThickness(double t) {
    assertWriteEnabled();
    if (t != rarely().thickness) rarelyForWrite().thickness = t;
    return Acad::eOk;
}
AcGeVector3d AcDbText::normal() const { assertReadEnabled(); return normalOf(); }
// A zero vector is refused; any other is normalized before it is stored.
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& n) {
    if (n.isZeroLength()) return Acad::eInvalidInput;
    assertWriteEnabled();
    setNormalOf(vorn::db::safe_normal(n));
    return Acad::eOk;
}
// A world-Z normal on a text without a set stores nothing and allocates nothing. Once a set
// exists, every normal is written into it, so an earlier normal is overwritten even by world Z.
void AcDbText::setNormalOf(const AcGeVector3d& n) {
    if (m_rarely || !vorn::db::is_world_z(n)) rarelyForWrite().normal = n;
}
// Returns a fresh copy the caller must delete[]; textStringConst below hands out the stored string
// without copying.
ACHAR* AcDbText::textString() const { assertReadEnabled(); return dup(m_text.view()); }
const ACHAR* AcDbText::textStringConst() const { assertReadEnabled(); return m_text.c_str(); }
// Only null is refused; an empty string is accepted and stored.
Acad::ErrorStatus AcDbText::setTextString(const ACHAR* t) {
    if (!t) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_text.assign(t);
    return Acad::eOk;
}
AcDbObjectId AcDbText::textStyle() const { assertReadEnabled(); return m_style; }
Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId id) { assertWriteEnabled(); m_style = id; return Acad::eOk; }
// The mode getters cast the stored value unchecked. dxfInOwn clamps bad modes read from DXF, but
// the setters store any value they are given.
AcDb::TextHorzMode AcDbText::horizontalMode() const { assertReadEnabled(); return static_cast<AcDb::TextHorzMode>(m_hmode); }
Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode m) { assertWriteEnabled(); m_hmode = static_cast<Adesk::Int16>(m); return Acad::eOk; }
AcDb::TextVertMode AcDbText::verticalMode() const { assertReadEnabled(); return static_cast<AcDb::TextVertMode>(m_vmode); }
Acad::ErrorStatus AcDbText::setVerticalMode(AcDb::TextVertMode m) { assertWriteEnabled(); m_vmode = static_cast<Adesk::Int16>(m); return Acad::eOk; }
// Bit 2 of m_generation is the X mirror and bit 4 the Y mirror; the setters change only their own
// bit. For example, generation 6 with mirrorInX(false) gives 6 & ~2 = 4, so the Y mirror stays.
bool AcDbText::isMirroredInX() const { assertReadEnabled(); return m_generation & 2; }
Acad::ErrorStatus AcDbText::mirrorInX(bool b) {
    assertWriteEnabled();
    m_generation = static_cast<Adesk::Int16>(b ? (m_generation | 2) : (m_generation & ~2));
    return Acad::eOk;
}
bool AcDbText::isMirroredInY() const { assertReadEnabled(); return m_generation & 4; }
Acad::ErrorStatus AcDbText::mirrorInY(bool b) {
    assertWriteEnabled();
    m_generation = static_cast<Adesk::Int16>(b ? (m_generation | 4) : (m_generation & ~4));
    return Acad::eOk;
}

// The style is always replaced by the database's; the height only when it is still 0, so a height
// given to the constructor is kept.
void AcDbText::subSetDatabaseDefaults(AcDbDatabase* db) {
    m_style = db->textstyle();
    if (m_height == 0) m_height = db->textsize();
}

namespace {
// A text of the default alignment is drawn from its position, any other from its alignment point.
const AcGePoint3d& drawn_from(int hmode, int vmode, const AcGePoint3d& pos, const AcGePoint3d& align) {
    return (hmode == 0 && vmode == 0) ? pos : align;
}

bool is_finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
// Checks only that each component lies in [-1, 1], not that the length is 1. NaN and infinities
// fail, because their comparisons are false or exceed 1.
bool is_finite_unit(const AcGeVector3d& v) {
    return std::fabs(v.x) <= 1.0 && std::fabs(v.y) <= 1.0 && std::fabs(v.z) <= 1.0;
}
}  // namespace

// The direction comes from the stored normal and the rotation, so a rotation is always measured in
// the text's own plane.
bool AcDbText::subWorldDraw(AcGiWorldDraw* wd) {
    const AcGePoint3d& at = drawn_from(m_hmode, m_vmode, m_pos, m_align);
    const vorn::db::TextRarelySet& r = rarely();
    wd->geometry().alignedText(at, m_pos, r.normal, vorn::db::ocs_direction(r.normal, m_rotation), m_height, r.width,
                               r.oblique, m_text.c_str(), m_hmode, m_vmode);
    return true;
}

// Only ever widens min and max and never shrinks them, so the caller seeds the box and may pass
// several texts into it.
void vorn::db::ObjectAccess::addDrawnTextExtents(const AcDbText* t, AcGePoint3d& min, AcGePoint3d& max) {
    const AcGePoint3d& at = drawn_from(t->m_hmode, t->m_vmode, t->m_pos, t->m_align);
    const vorn::db::TextRarelySet& r = t->rarely();
    const AcGeMatrix3d& none = AcGeMatrix3d::kIdentity;
    // A text of height 0 whose plane and direction are finite (its turn is, and so are the unit
    // vectors made from it): the recorder's second corner is its first point plus a direction and an
    // up vector both times 0, that is plus ±0 in each coordinate. The point moved through the
    // identity ends with + 0.0 and so is never -0: adding ±0 gives it back to the bit, and the box is
    // the point's alone, without the turn's sine and cosine.
    if (t->m_height == 0.0 && std::isfinite(t->m_rotation) && is_finite_unit(r.normal)) {
        AcGePoint3d p = none * at;
        // A non-finite transformed point, such as one from an infinite position, falls through to
        // the general placement below.
        if (is_finite(p)) {
            vorn::gi::widen_extents(p, min, max);
            return;
        }
    }
    // The general case places the text with the identity transform. Its size comes from the height
    // and a character count taken with wcslen, which stops at the first NUL.
    const vorn::gi::TextPlacement placed =
        vorn::gi::place_text(none, at, r.normal, vorn::db::ocs_direction(r.normal, t->m_rotation), t->m_height);
    vorn::gi::add_text_extents(placed, std::wcslen(t->m_text.c_str()), min, max);
}

// Only uniformly scaled orthogonal matrices are accepted; any other returns eNotApplicable before
// the write open, leaving the text untouched. The direction is taken from the old normal first,
// because setNormalOf below replaces the normal that ocs_direction reads. A scale of 2 turns
// height 5 into 10.
Acad::ErrorStatus AcDbText::subTransformBy(const AcGeMatrix3d& m) {
    if (!m.isUniScaledOrtho()) return Acad::eNotApplicable;
    assertWriteEnabled();
    AcGeVector3d dir = m * vorn::db::ocs_direction(normalOf(), m_rotation);
    AcGeVector3d n = vorn::db::safe_normal(m * normalOf());
    if (m.det() < 0) n = -n;  // the text stays readable: it turns over with the mirror
    m_pos = m * m_pos;
    m_align = m * m_align;
    m_height *= m.scale();
    // The rotation must be read back only after the new normal is set, so that the transformed
    // direction is measured in the new plane.
    setNormalOf(vorn::db::safe_normal(n));
    m_rotation = vorn::db::ocs_angle(normalOf(), dir);
    return Acad::eOk;
}

// Grip 0 is always the position; grip 1, the alignment point, exists only when the alignment is
// not the default.
Acad::ErrorStatus AcDbText::subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    pts.append(m_pos);
    if (!isDefaultAlignment()) pts.append(m_align);
    return Acad::eOk;
}

// Under the default alignment, moving grip 0 carries the alignment point with it so the two stay
// equal. Indices other than 0 and 1 are ignored. A repeated index moves again, so {0, 0} moves by
// 2v.
Acad::ErrorStatus AcDbText::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& v) {
    assertWriteEnabled();
    for (int i : indices) {
        if (i == 0) {
            m_pos += v;
            if (isDefaultAlignment()) m_align += v;
        } else if (i == 1) {
            m_align += v;
        }
    }
    return Acad::eOk;
}

// Each optional group is left out when it holds the value the reader assumes for a missing group.
// Points are written in the text's own coordinates (OCS), angles in degrees. write_kept then
// re-emits the tags that dxfInOwn kept from this segment.
Acad::ErrorStatus AcDbText::writeTextFields(AcDbDxfFiler* f, bool) const {
    const vorn::db::TextRarelySet& r = rarely();
    if (r.thickness != 0) f->writeDouble(39, r.thickness);
    f->writePoint3d(10, vorn::db::to_ocs(r.normal, m_pos));
    f->writeDouble(40, m_height);
    f->writeString(1, m_text.c_str());
    if (m_rotation != 0) f->writeDouble(50, vorn::db::deg(m_rotation));
    if (r.width != 1.0) f->writeDouble(41, r.width);
    if (r.oblique != 0) f->writeDouble(51, vorn::db::deg(r.oblique));
    f->writeString(7, vorn::db::record_name_ptr(m_style, L"Standard"));
    if (m_generation) f->writeInt16(71, m_generation);
    if (m_hmode) f->writeInt16(72, m_hmode);
    // The alignment point is left out under the default alignment; on reading, a missing 11 makes
    // the alignment point equal to the position.
    if (!isDefaultAlignment()) f->writePoint3d(11, vorn::db::to_ocs(r.normal, m_align));
    if (!vorn::db::is_world_z(r.normal)) f->writeVector3d(210, r.normal);
    vorn::db::write_kept(f, this, L"AcDbText");
    return f->filerStatus();
}

namespace {
// The raw OCS points are held here until the whole segment is read, because the normal (210) may
// come after 10 or 11, and converting them needs the final normal.
struct TextRead {
    AcGePoint3d pos, align;
    bool haveAlign = false;
};
}  // namespace

Acad::ErrorStatus AcDbText::dxfOutOwn(AcDbDxfFiler* f) const {
    // Writes the text's main segment first. Only a plain text adds the second segment below; a
    // subclass's isA() differs, so it skips that segment.
    f->writeString(100, L"AcDbText");
    writeTextFields(f, false);
    // Plain text has a second segment for its vertical mode; attributes keep theirs in their own.
    if (isA() == AcDbText::desc()) {
        f->writeString(100, L"AcDbText");
        if (m_vmode) f->writeInt16(73, m_vmode);
    }
    return f->filerStatus();
}

// Reads the text's groups of its first segment; 73 is the caller's (vertical mode or field length).
// Every group of every text read comes here: the reading of each is laid out in the loop, not called.
template <class Other>
[[gnu::flatten]] static Acad::ErrorStatus read_text_segment(AcDbDxfFiler* f, AcDbText* text, DxfSegment& seg, TextRead& r, Other other) {
    // The caller's callback sees each tag first. A tag that neither it nor read_text_tag claims is
    // kept in seg, so write_kept can write it back out unchanged.
    for (const Tag& t : seg) {
        if (other(t)) continue;
        if (!vorn::db::read_text_tag(text, t, f, r.pos, r.align, r.haveAlign)) seg.keep(t);
    }
    return f->filerStatus();
}

namespace {
// The codes of the groups read from a text's first segment (those of ObjectAccess::readTextTag).
bool is_first_segment_code(int code) {
    // These codes must match the cases of readTextTag exactly; a code added there and not here
    // makes dxfInOwn mistake a reordered segment for a normal one.
    switch (code) {
    case 1: case 7: case 10: case 11: case 39: case 40: case 41: case 50: case 51: case 71: case 72: case 210:
        return true;
    default:
        return false;
    }
}

// True when the text's segment claimed is that of its vertical mode, written before the text's own:
// the filer now lists the two in their usual order, both open again.
[[gnu::noinline]] bool relisted_in_order(AcDbDxfFiler* f, const Tag* claimed) {
    // The index is a pointer difference, so claimed must point into this filer's own tag list.
    vorn::db::TagFiler* tf = vorn::db::tag_filer(f);
    const auto begin = static_cast<std::size_t>(claimed - tf->tags().data());
    return tf->relistAfterLater(L"AcDbText"sv, begin, is_first_segment_code);
}
}  // namespace

Acad::ErrorStatus AcDbText::dxfInOwn(AcDbDxfFiler* f) {
    TextRead r;
    // If the segment claimed is not flat and is either empty or starts with a code the text does
    // not read, it may be the vertical-mode segment written first. When the filer relists the two
    // segments, the segment is claimed again, this time as the text's own.
    DxfSegment seg(f, L"AcDbText"sv);
    // A writer may put the segment of the vertical mode before the text's own: the two are read as
    // in the usual order. Nearly always the segment claimed begins with one of the text's groups.
    if (!seg.flat() && (seg.begin() == seg.end() || !is_first_segment_code(seg.begin()->code)) && relisted_in_order(f, seg.begin()))
        seg = DxfSegment(f, L"AcDbText"sv);
    // Only a plain text takes 73 as its vertical mode here. For attributes and definitions the
    // callback returns false, read_text_tag has no case for 73, and the tag is kept.
    const bool plain = isA() == AcDbText::desc();
    read_text_segment(f, this, seg, r, [&](const Tag& t) {
        if (t.code != 73 || !plain) return false;
        m_vmode = static_cast<Adesk::Int16>(t.i);
        return true;
    });
    seg.finish(this);
    // In the second segment only 73 is read, and the last one wins; any other tag there is neither
    // read nor kept.
    if (!seg.flat() && plain) {
        DxfSegment second(f, L"AcDbText"sv);
        for (const Tag& t : second)
            if (t.code == 73) m_vmode = static_cast<Adesk::Int16>(t.i);
    }
    // The conversion waits until here so that a 210 read after 10 or 11 still applies. Without a
    // 11, the alignment point copies the converted position.
    m_pos = vorn::db::from_ocs(normalOf(), r.pos);
    m_align = r.haveAlign ? vorn::db::from_ocs(normalOf(), r.align) : m_pos;
    // Out-of-range modes read from DXF fall back to 0: a 72 of 7 becomes horizontal mode 0, and a
    // 73 of 4 becomes vertical mode 0.
    if (m_hmode < 0 || m_hmode > 5) m_hmode = 0;
    if (m_vmode < 0 || m_vmode > 3) m_vmode = 0;
    return f->filerStatus();
}

namespace vorn::db {
// One group of a text's own segment; false when it is not a text group.
bool read_text_tag(AcDbText* text, const Tag& t, AcDbDxfFiler* f, AcGePoint3d& pos, AcGePoint3d& align, bool& haveAlign) {
    // Forwards to ObjectAccess, which may write the text's private fields.
    return ObjectAccess::readTextTag(text, t, f, pos, align, haveAlign);
}
}  // namespace vorn::db

// Bad values are corrected as they are read: a negative 40 becomes 0 (so -2.5 gives 0), and a 41
// that is 0, negative or NaN becomes 1.0. Groups 39, 41 and 51 allocate the set even for default
// values. Points 10 and 11 stay raw OCS for the caller, and 72 is clamped later, by dxfInOwn.
bool vorn::db::ObjectAccess::readTextTag(AcDbText* x, const Tag& t, AcDbDxfFiler* f, AcGePoint3d& pos,
                                         AcGePoint3d& align, bool& haveAlign) {
    switch (t.code) {
    case 39: x->rarelyForWrite().thickness = t.x(); return true;
    case 10: pos = t.point(); return true;
    case 40: x->m_height = t.x() >= 0 ? t.x() : 0.0; return true;
    case 1: x->m_text.assign(t.s); return true;
    case 50: x->m_rotation = vorn::db::rad(t.x()); return true;
    case 41: x->rarelyForWrite().width = t.x() > 0 ? t.x() : 1.0; return true;
    case 51: x->rarelyForWrite().oblique = vorn::db::rad(t.x()); return true;
    case 7: x->m_style = vorn::db::style_for_read(f->database(), t.s, t.line); return true;
    case 71: x->m_generation = static_cast<Adesk::Int16>(t.i); return true;
    case 72: x->m_hmode = static_cast<Adesk::Int16>(t.i); return true;
    case 11:
        align = t.point();
        haveAlign = true;
        return true;
    case 210: x->setNormalOf(vorn::db::safe_normal(t.vector())); return true;
    default: return false;
    }
}

// Attribute definitions.

AcDbAttributeDefinition::AcDbAttributeDefinition() = default;
// A null tag or prompt is stored as an empty string.
AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& p, const ACHAR* text, const ACHAR* tag,
                                                 const ACHAR* prompt, AcDbObjectId style)
    : AcDbText(p, text, style), m_tag(tag ? tag : L""), m_prompt(prompt ? prompt : L"") {}
AcDbAttributeDefinition::~AcDbAttributeDefinition() = default;
ACHAR* AcDbAttributeDefinition::tag() const { assertReadEnabled(); return dup(m_tag.view()); }
const ACHAR* AcDbAttributeDefinition::tagConst() const { assertReadEnabled(); return m_tag.c_str(); }
// Refuses a null or empty tag, or one that holds any space; AcDbAttribute::setTag allows spaces.
Acad::ErrorStatus AcDbAttributeDefinition::setTag(const ACHAR* t) {
    if (!t || !*t || std::wcschr(t, L' ')) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_tag.assign(t);
    return Acad::eOk;
}
ACHAR* AcDbAttributeDefinition::prompt() const { assertReadEnabled(); return dup(m_prompt); }
const ACHAR* AcDbAttributeDefinition::promptConst() const { assertReadEnabled(); return m_prompt.c_str(); }
// A null prompt is stored as empty rather than refused.
Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* p) { assertWriteEnabled(); m_prompt = p ? p : L""; return Acad::eOk; }

// Defines a getter and a setter for one bit of m_flags; each setter leaves the other bits alone.
#define VORN_FLAG(CLASS, GET, SET, BIT)                                                                        \
    bool CLASS::GET() const { assertReadEnabled(); return (m_flags & BIT) != 0; }                              \
    Acad::ErrorStatus CLASS::SET(bool v) {                                                                     \
        assertWriteEnabled();                                                                                  \
        m_flags = static_cast<Adesk::Int16>(v ? (m_flags | BIT) : (m_flags & ~BIT));                           \
        return Acad::eOk;                                                                                      \
    }
// Bits 1, 2, 4 and 8 mean invisible, constant, verifiable and preset. An attribute can set only
// its invisible bit; it gets the other three from setAttributeFromBlock or from DXF group 70.
VORN_FLAG(AcDbAttributeDefinition, isInvisible, setInvisible, 1)
VORN_FLAG(AcDbAttributeDefinition, isConstant, setConstant, 2)
VORN_FLAG(AcDbAttributeDefinition, isVerifiable, setVerifiable, 4)
VORN_FLAG(AcDbAttributeDefinition, isPreset, setPreset, 8)
VORN_FLAG(AcDbAttribute, isInvisible, setInvisible, 1)
bool AcDbAttribute::isConstant() const { assertReadEnabled(); return (m_flags & 2) != 0; }
bool AcDbAttribute::isVerifiable() const { assertReadEnabled(); return (m_flags & 4) != 0; }
bool AcDbAttribute::isPreset() const { assertReadEnabled(); return (m_flags & 8) != 0; }

// The length is unsigned but written to DXF as a 16-bit signed integer. A length of 40000 goes out
// as -25536, and the unsigned cast on reading gives 40000 back.
Adesk::UInt16 AcDbAttributeDefinition::fieldLength() const { assertReadEnabled(); return m_fieldLength; }
Acad::ErrorStatus AcDbAttributeDefinition::setFieldLength(Adesk::UInt16 l) { assertWriteEnabled(); m_fieldLength = l; return Acad::eOk; }

bool AcDbAttributeDefinition::subWorldDraw(AcGiWorldDraw* wd) {
    // A definition shows its tag in the block; inside a reference the attributes stand for it.
    const AcGePoint3d& at = drawn_from(m_hmode, m_vmode, m_pos, m_align);
    const vorn::db::TextRarelySet& r = rarely();
    wd->geometry().alignedText(at, m_pos, r.normal, vorn::db::ocs_direction(r.normal, m_rotation), m_height, r.width,
                               r.oblique, m_tag.c_str(), m_hmode, m_vmode);
    return true;
}

// Prompt, tag and flags are always written; field length (73) and vertical mode (74) only when not
// 0.
Acad::ErrorStatus AcDbAttributeDefinition::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbAttributeDefinition");
    f->writeString(3, m_prompt.c_str());
    f->writeString(2, m_tag.c_str());
    f->writeInt16(70, m_flags);
    if (m_fieldLength) f->writeInt16(73, static_cast<Adesk::Int16>(m_fieldLength));
    if (m_vmode) f->writeInt16(74, m_vmode);
    vorn::db::write_kept(f, this, L"AcDbAttributeDefinition");
    return f->filerStatus();
}

// A tag this loop does not read is kept only when the segment is not flat; from a flat segment it
// is dropped.
Acad::ErrorStatus AcDbAttributeDefinition::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbAttributeDefinition"sv);
    for (const Tag& t : seg) {
        switch (t.code) {
        case 3: m_prompt = t.s; break;
        case 2: m_tag.assign(t.s); break;
        case 70: m_flags = static_cast<Adesk::Int16>(t.i); break;
        case 73: m_fieldLength = static_cast<Adesk::UInt16>(t.i); break;
        case 74: m_vmode = static_cast<Adesk::Int16>(t.i); break;
        default:
            if (!seg.flat()) seg.keep(t);
        }
    }
    seg.finish(this);
    // A missing or empty tag fails the read only after finish, so the fields already read stay
    // set.
    if (m_tag.empty()) return Acad::eBadDxfSequence;
    return f->filerStatus();
}

// Attributes.

AcDbAttribute::AcDbAttribute() = default;
// A null tag is stored as an empty string.
AcDbAttribute::AcDbAttribute(const AcGePoint3d& p, const ACHAR* text, const ACHAR* tag, AcDbObjectId style)
    : AcDbText(p, text, style), m_tag(tag ? tag : L"") {}
AcDbAttribute::~AcDbAttribute() = default;
ACHAR* AcDbAttribute::tag() const { assertReadEnabled(); return dup(m_tag.view()); }
const ACHAR* AcDbAttribute::tagConst() const { assertReadEnabled(); return m_tag.c_str(); }
// Unlike a definition's tag, this one may contain spaces; only null and empty are refused.
Acad::ErrorStatus AcDbAttribute::setTag(const ACHAR* t) {
    if (!t || !*t) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_tag.assign(t);
    return Acad::eOk;
}
Adesk::UInt16 AcDbAttribute::fieldLength() const { assertReadEnabled(); return m_fieldLength; }
Acad::ErrorStatus AcDbAttribute::setFieldLength(Adesk::UInt16 l) { assertWriteEnabled(); m_fieldLength = l; return Acad::eOk; }

// Copies every text property from the definition and then applies xf. If xf is not a uniformly
// scaled orthogonal matrix, the copy stays untransformed and eNotApplicable is returned.
Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* def, const AcGeMatrix3d& xf) {
    if (!def) return Acad::eNullObjectPointer;
    assertWriteEnabled();
    vorn::db::ReadGuard g(def);
    setPropertiesFrom(def);
    m_pos = def->position();
    m_align = def->alignmentPoint();
    m_height = def->height();
    m_rotation = def->rotation();
    // The set is dropped first, so only the definition's non-default values allocate a new one.
    m_rarely.reset();
    if (def->widthFactor() != 1.0) rarelyForWrite().width = def->widthFactor();
    if (def->oblique() != 0) rarelyForWrite().oblique = def->oblique();
    if (def->thickness() != 0) rarelyForWrite().thickness = def->thickness();
    setNormalOf(def->normal());
    m_text.assign(def->textStringConst());
    m_style = def->textStyle();
    m_hmode = static_cast<Adesk::Int16>(def->horizontalMode());
    m_vmode = static_cast<Adesk::Int16>(def->verticalMode());
    m_tag.assign(def->tagConst());
    m_fieldLength = def->fieldLength();
    // The flags are rebuilt from the four getters, so any bit of the definition's flags beyond 1,
    // 2, 4 and 8 is not copied.
    m_flags = static_cast<Adesk::Int16>((def->isInvisible() ? 1 : 0) | (def->isConstant() ? 2 : 0) |
                                        (def->isVerifiable() ? 4 : 0) | (def->isPreset() ? 8 : 0));
    return subTransformBy(xf);
}

bool AcDbAttribute::subWorldDraw(AcGiWorldDraw* wd) {
    // An invisible attribute draws nothing, yet still returns true.
    if (m_flags & 1) return true;
    return AcDbText::subWorldDraw(wd);
}

// Matches the definition's segment except for the prompt (group 3), which an attribute lacks.
Acad::ErrorStatus AcDbAttribute::dxfOutOwn(AcDbDxfFiler* f) const {
    f->writeString(100, L"AcDbAttribute");
    f->writeString(2, m_tag.c_str());
    f->writeInt16(70, m_flags);
    if (m_fieldLength) f->writeInt16(73, static_cast<Adesk::Int16>(m_fieldLength));
    if (m_vmode) f->writeInt16(74, m_vmode);
    vorn::db::write_kept(f, this, L"AcDbAttribute");
    return f->filerStatus();
}

// Reads the same groups as a definition apart from 3. A missing tag again fails the read only
// after finish.
Acad::ErrorStatus AcDbAttribute::dxfInOwn(AcDbDxfFiler* f) {
    DxfSegment seg(f, L"AcDbAttribute"sv);
    for (const Tag& t : seg) {
        switch (t.code) {
        case 2: m_tag.assign(t.s); break;
        case 70: m_flags = static_cast<Adesk::Int16>(t.i); break;
        case 73: m_fieldLength = static_cast<Adesk::UInt16>(t.i); break;
        case 74: m_vmode = static_cast<Adesk::Int16>(t.i); break;
        default:
            if (!seg.flat()) seg.keep(t);
        }
    }
    seg.finish(this);
    if (m_tag.empty()) return Acad::eBadDxfSequence;
    return f->filerStatus();
}
