// Drags: AcEdJig and its statuses, fed by the input: "~x,y" moves the cursor (one sampler call and,
// when the sampler took it, one update), then a point ends the drag, Enter gives kNull, "^C" kCancel
// and a keyword kKW1.. by its place in the keyword list. What the dragged entity draws after each
// update is recorded (vorn::ed::last_jig_drawing).
#pragma once

#include <arx/db/entity.h>
#include <arx/ed/ads.h>
#include <arx/gi/recorder.h>

#include <string>
#include <vector>

class VORN_API AcEdJig {
public:
    enum DragStatus {
        kModeless = -17,
        kNoChange = -6,
        kCancel = -4,
        kOther = -3,
        kNull = -1,
        kNormal = 0,
        kKW1 = 1, kKW2, kKW3, kKW4, kKW5, kKW6, kKW7, kKW8, kKW9,
    };
    enum UserInputControls {
        kGovernedByOrthoMode = 0x0001,
        kNullResponseAccepted = 0x0002,
        kDontEchoCancelForCtrlC = 0x0004,
        kDontUpdateLastPoint = 0x0008,
        kNoDwgLimitsChecking = 0x0010,
        kNoZeroResponseAccepted = 0x0020,
        kNoNegativeResponseAccepted = 0x0040,
        kAccept3dCoordinates = 0x0080,
        kAcceptMouseUpAsPoint = 0x0100,
        kAnyBlankTerminatesInput = 0x0200,
        kInitialBlankTerminatesInput = 0x0400,
        kAcceptOtherInputString = 0x0800,
        kGovernedByUCSDetect = 0x1000,
        kNoZDirectionOrtho = 0x2000,
        kImpliedFaceForUCSChange = 0x4000,
        kUseBasePointElevation = 0x8000,
        kDisableDirectDistanceInput = 0x10000,
    };
    enum CursorType {
        kNoSpecialCursor = -1,
        kCrosshair = 0,
        kRectCursor = 1,
        kRubberBand = 2,
        kNotRotated = 3,
        kTargetBox = 4,
        kRotatedCrosshair = 5,
        kCrosshairNoRotate = 6,
        kInvisible = 7,
        kEntitySelect = 8,
        kParallelogram = 9,
        kEntitySelectNoPersp = 10,
        kPkfirstOrGrips = 11,
        kCrosshairDashed = 12,
    };

    AcEdJig();
    virtual ~AcEdJig();

    // Runs the drag: the prompt, then sampler/update for each move, until an answer ends it.
    DragStatus drag();
    virtual DragStatus sampler();
    virtual bool update();
    virtual AcDbEntity* entity() const;
    // Appends entity() to the current space of the working database; the null id when that fails.
    AcDbObjectId append();

    const ACHAR* dispPrompt();
    void setDispPrompt(const ACHAR* fmt, ...);
    const ACHAR* keywordList();
    void setKeywordList(const ACHAR* kwl);
    CursorType specialCursorType();
    void setSpecialCursorType(CursorType type);
    UserInputControls userInputControls();
    void setUserInputControls(UserInputControls controls);

    // Points are in world coordinates; what is typed is in the user system.
    DragStatus acquirePoint(AcGePoint3d& point);
    DragStatus acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint);
    // In the plane of the user system, from its X axis; a typed number is degrees.
    DragStatus acquireAngle(double& angle);
    DragStatus acquireAngle(double& angle, const AcGePoint3d& basePoint);
    DragStatus acquireDist(double& distance);
    DragStatus acquireDist(double& distance, const AcGePoint3d& basePoint);
    DragStatus acquireString(ACHAR* str);

private:
    enum class Want { point, angle, dist };
    DragStatus acquire(Want want, const AcGePoint3d* base, AcGePoint3d* point, double* value);
    std::wstring m_prompt;
    std::wstring m_keywords;
    CursorType m_cursor = kCrosshair;
    UserInputControls m_controls = static_cast<UserInputControls>(0);
    bool m_final = false;     // the sampler's input ends the drag
    bool m_prompted = false;  // the prompt of this drag is on the command line
    bool m_in_drag = false;
    bool m_asked = false;     // the sampler asked for input
};

namespace vorn::ed {

// What the entity of the running (or last) drag drew after its latest update, in world coordinates.
VORN_API const std::vector<vorn::gi::Primitive>& last_jig_drawing();
// How many updates the last drag made.
VORN_API int last_jig_updates();

}  // namespace vorn::ed
