// AcEdJig: drags driven by cursor moves and answers from the input.
#include <arx/ed/jig.h>

#include "prompt_core.h"

#include <arx/ed/input.h>

#include <arx/ed/sysvar.h>

#include <arx/db/block_table.h>
#include <arx/db/database.h>
#include <arx/db/host_services.h>
#include <arx/db/open.h>

#include <win/format.h>

#include <cmath>
#include <cstdarg>
#include <numbers>

using namespace vorn::ed::detail;

namespace vorn::ed {
namespace {
// Runs an interactive drag and collects typed or cursor input for it. drag() calls sampler()
// repeatedly; after each kNormal sample it calls update() and records entity()'s worldDraw into
// g_drawing, which last_jig_drawing() and last_jig_updates() expose. The acquireXxx calls, made
// from inside sampler(), read one reply each and set m_asked and m_final: a cursor move leaves the
// drag going, while a typed answer, Enter, cancel or keyword ends it. m_prompted makes the prompt
// show only on the first ask of a drag and again after a refusal. append() puts the finished
// entity into model or paper space.
std::vector<vorn::gi::Primitive> g_drawing;
int g_updates = 0;

// If the UCS conversion fails, the input coordinates are returned unchanged.
AcGePoint3d ucs_to_world(const double p[3]) {
    ads_point w;
    if (!acdbUcs2Wcs(p, w, false)) return {p[0], p[1], p[2]};
    return {w[0], w[1], w[2]};
}

// If the conversion fails, the world coordinates are copied to out as they are.
void world_to_ucs(const AcGePoint3d& p, double out[3]) {
    ads_point w = {p.x, p.y, p.z};
    if (!acdbWcs2Ucs(w, out, false)) ads_point_set(w, out);
}

// fmod keeps the sign of its input, so negative angles are shifted up, giving a result in [0, 2π).
// For example, -π/2 becomes 3π/2.
double normal_angle(double a) {
    a = std::fmod(a, 2 * std::numbers::pi);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

}  // namespace

// This holds the primitives from the last sample that had an entity in the most recent drag.
// drag() clears it at the start.
const std::vector<vorn::gi::Primitive>& last_jig_drawing() { return g_drawing; }
int last_jig_updates() { return g_updates; }

}  // namespace vorn::ed

AcEdJig::AcEdJig() = default;
AcEdJig::~AcEdJig() = default;

// With these defaults and no acquire call in sampler(), the drag ends after a single pass with
// kNormal.
AcEdJig::DragStatus AcEdJig::sampler() { return kNormal; }
bool AcEdJig::update() { return true; }
AcDbEntity* AcEdJig::entity() const { return nullptr; }

const ACHAR* AcEdJig::dispPrompt() { return m_prompt.c_str(); }

// A null format clears the prompt instead of formatting it.
void AcEdJig::setDispPrompt(const ACHAR* fmt, ...) {
    if (!fmt) {
        m_prompt.clear();
        return;
    }
    va_list args;
    va_start(args, fmt);
    m_prompt = vorn::win::vformat(fmt, args);
    va_end(args);
}

const ACHAR* AcEdJig::keywordList() { return m_keywords.c_str(); }
// A null list is stored as an empty list, so there are no keywords.
void AcEdJig::setKeywordList(const ACHAR* kwl) { m_keywords = kwl ? kwl : L""; }
AcEdJig::CursorType AcEdJig::specialCursorType() { return m_cursor; }
void AcEdJig::setSpecialCursorType(CursorType type) { m_cursor = type; }
AcEdJig::UserInputControls AcEdJig::userInputControls() { return m_controls; }
void AcEdJig::setUserInputControls(UserInputControls controls) { m_controls = controls; }

// Without an input source, the drag ends with kCancel before sampler() is ever called.
AcEdJig::DragStatus AcEdJig::drag() {
    using namespace vorn::ed;
    if (!input_source()) return kCancel;
    g_drawing.clear();
    g_updates = 0;
    // Resetting this makes the first acquire of this drag show the prompt.
    m_prompted = false;
    m_in_drag = true;
    DragStatus result = kCancel;
    for (;;) {
        // These are reset for each sample, so they reflect only the acquire calls made by this
        // sampler() call.
        m_final = false;
        m_asked = false;
        DragStatus s = sampler();
        if (s == kNormal) {
            // The return value of update() is ignored; only the sample count and the drawing
            // follow it.
            update();
            ++g_updates;
            if (AcDbEntity* e = entity()) {
                vorn::gi::Recorder rec;
                rec.setDragging(true);
                e->worldDraw(&rec);
                // This is replaced only when there is an entity, so a kNoChange sample keeps the
                // previous drawing on show.
                g_drawing = rec.primitives();
            }
        }
        // A sampler that asks for nothing would never end: its status ends the drag.
        if (m_final || !m_asked) {
            // A final kNoChange counts as a normal end of the drag.
            result = s == kNoChange ? kNormal : s;
            break;
        }
        // A non-final sample with a status other than kNormal or kNoChange also ends the drag with
        // that status.
        if (s != kNormal && s != kNoChange) {
            result = s;
            break;
        }
    }
    m_in_drag = false;
    return result;
}

// This reads replies until it gets one usable as the wanted kind. A cursor move returns kNormal
// without setting m_final, so drag() samples again. Typed answers, Enter, cancel and keywords set
// m_final.
AcEdJig::DragStatus AcEdJig::acquire(Want want, const AcGePoint3d* base, AcGePoint3d* point, double* value) {
    using namespace vorn::ed;
    // This tells drag() that the sampler asked for input, so the loop keeps going.
    m_asked = true;
    KeywordList keywords = KeywordList::parse(m_keywords);
    double base_ucs[3] = {0, 0, 0};
    // The base is converted to UCS once, since parsing and the angle and distance maths all work
    // in UCS. Without a base, the UCS origin is used.
    if (base) world_to_ucs(*base, base_ucs);
    for (;;) {
        // The prompt text is passed only while m_prompted is false. Later replies in the same drag
        // go unprompted.
        Reply r = ask(m_prompted ? nullptr : m_prompt.c_str(), true);
        m_prompted = true;
        if (r.kind == ReplyKind::cancel) {
            m_final = true;
            return kCancel;
        }
        if (r.kind == ReplyKind::enter) {
            if (m_controls & kNullResponseAccepted) {
                m_final = true;
                return kNull;
            }
            refuse(L"A value is required here.");
            // Clearing the flag shows the prompt again after the refusal message.
            m_prompted = false;
            continue;
        }
        bool move = r.kind == ReplyKind::move;
        double p[3];
        double v = 0;
        bool is_point = parse_point(r.text, base ? base_ucs : nullptr, p);
        // Moves are read only as points. Numbers are accepted only for angles and distances.
        bool is_number = !move && want != Want::point && parse_number(r.text, v);
        if (!is_point && !is_number) {
            if (!move) {
                int k = keywords.index_of(r.text);
                // k is 1-based, so 0 means no match. The status is k capped at 9, so every keyword
                // from the ninth onward returns 9. The keyword's global name becomes the input
                // text.
                if (k > 0) {
                    set_input_text(keywords.words[k - 1].global);
                    m_final = true;
                    return static_cast<DragStatus>(std::min(k, 9));
                }
                // If the controls allow it, any other text is passed back as the input text with
                // kOther.
                if (m_controls & kAcceptOtherInputString) {
                    set_input_text(r.text);
                    m_final = true;
                    return kOther;
                }
            }
            // An angle or a distance is typed as a number, or shown by a point.
            std::wstring expected = want == Want::angle  ? L"an angle or a point"
                                    : want == Want::dist ? L"a distance or a point"
                                                         : L"a point";
            if (!keywords.empty()) expected += L" or an option keyword";
            refuse(L"Invalid input: " + expected + L" is expected.");
            m_prompted = false;
            continue;
        }
        switch (want) {
        // A point is returned in world coordinates, not UCS.
        case Want::point: *point = ucs_to_world(p); break;
        // A typed number is read as degrees. A point gives the angle from the base in the UCS XY
        // plane: base (0,0) and point (0,5) give π/2, and typed -90 gives 3π/2.
        case Want::angle:
            *value = is_number ? normal_angle(degrees_to_radians(v))
                               : normal_angle(std::atan2(p[1] - base_ucs[1], p[0] - base_ucs[0]));
            break;
        case Want::dist:
            *value = is_number ? v : std::hypot(p[0] - base_ucs[0], p[1] - base_ucs[1], p[2] - base_ucs[2]);
            // The zero and negative checks apply only to typed answers, so cursor moves with these
            // values still drive the drag.
            if (!move && ((m_controls & kNoZeroResponseAccepted) && *value == 0.0)) {
                refuse(L"Value must be nonzero.");
                m_prompted = false;
                continue;
            }
            if (!move && ((m_controls & kNoNegativeResponseAccepted) && *value < 0.0)) {
                refuse(L"Value must be positive.");
                m_prompted = false;
                continue;
            }
            break;
        }
        if (!move) {
            m_final = true;
            // A final point answer updates LASTPOINT with its UCS coordinates, including a point
            // given for an angle or a distance.
            if (is_point && !(m_controls & kDontUpdateLastPoint)) set_sysvar_point(L"LASTPOINT", p);
        }
        return kNormal;
    }
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point) { return acquire(Want::point, nullptr, &point, nullptr); }

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint) {
    return acquire(Want::point, &basePoint, &point, nullptr);
}

AcEdJig::DragStatus AcEdJig::acquireAngle(double& angle) { return acquire(Want::angle, nullptr, nullptr, &angle); }

AcEdJig::DragStatus AcEdJig::acquireAngle(double& angle, const AcGePoint3d& basePoint) {
    return acquire(Want::angle, &basePoint, nullptr, &angle);
}

AcEdJig::DragStatus AcEdJig::acquireDist(double& distance) { return acquire(Want::dist, nullptr, nullptr, &distance); }

AcEdJig::DragStatus AcEdJig::acquireDist(double& distance, const AcGePoint3d& basePoint) {
    return acquire(Want::dist, &basePoint, nullptr, &distance);
}

// This asks only once and never retries. Every reply, including Enter and cancel, is final.
AcEdJig::DragStatus AcEdJig::acquireString(ACHAR* str) {
    using namespace vorn::ed;
    m_asked = true;
    Reply r = ask(m_prompted ? nullptr : m_prompt.c_str(), false);
    m_prompted = true;
    m_final = true;
    if (r.kind == ReplyKind::cancel) return kCancel;
    if (r.kind == ReplyKind::enter) return kNull;
    // The SDK's string drag gives no buffer size: at most 132 characters, as its prompts allow.
    std::wstring t = r.text.substr(0, 132);
    // A null buffer is skipped. Otherwise up to 133 characters are written, counting the
    // terminator.
    if (str) std::wmemcpy(str, t.c_str(), t.size() + 1);
    return kNormal;
}

// This needs an entity and a working database; otherwise, or on any failure, it returns an empty
// id.
AcDbObjectId AcEdJig::append() {
    AcDbEntity* e = entity();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!e || !db) return {};
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return {};
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId spaceId;
    // TILEMODE picks the space: nonzero means model space, zero means paper space.
    Acad::ErrorStatus es = table->getAt(db->tilemode() ? ACDB_MODEL_SPACE : ACDB_PAPER_SPACE, spaceId);
    // The block table is closed before the space record is opened for write.
    table->close();
    if (es != Acad::eOk || acdbOpenObject(space, spaceId, AcDb::kForWrite) != Acad::eOk) return {};
    AcDbObjectId id;
    es = space->appendAcDbEntity(id, e);
    space->close();
    if (es != Acad::eOk) return {};
    // The entity is closed only after a successful append. On earlier failures it is left as it
    // was.
    e->close();
    return id;
}
