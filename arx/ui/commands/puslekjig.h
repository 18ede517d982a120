// vpuslek: the PUSLEK edging laid by hand along right-angled runs, whole pieces only, dragged out
// vertex by vertex with AcVornPuslekJig.
#pragma once

#include <arx/db/entity.h>
#include <arx/ed/jig.h>
#include <mfc/text.h>

// The edging's fixed numbers: piece length and joint along the run, the offset of a run's start
// past the previous run's end (and of its first piece past its start), the preview's depth.
constexpr double kPuslekLength = 280.0;
constexpr double kPuslekJoint = 3.0;
constexpr double kPuslekCornerOffset = 99.3;
constexpr double kPuslekDepth = 236.3;

// The dragged run: never in the drawing, it carries the state of the current run.
class AcVornPuslekPreviewEnt : public AcDbEntity {
public:
    AcGePoint3d m_start;
    AcGePoint3d m_end;
    AcGeVector3d m_turn;  // the direction forced on a later run; zero for the first
    int m_nSide = 0;      // 0 "Nahoru", 1 "Dolů"
    AcDbObjectId m_blockId;
    CString m_strPieceId;
    double m_dLead = 0.0;  // from the run's start to its first piece
    int m_nColorIndex = 256;

    // The run's end for a cursor point: whole pieces (at least one) along the run, plus the lead.
    void setEndFrom(const AcGePoint3d& cursor);
    // Appends the run's pieces to model space; their count.
    int placeRun();
    // The next run starts past this one's end and turns to the chosen side.
    void startNextRun();

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;
};

class AcVornPuslekJig : public AcEdJig {
public:
    AcVornPuslekJig(AcDbObjectId blockId, const CString& pieceId, int colorIndex);
    ~AcVornPuslekJig() override;

    DragStatus sampler() override;
    bool update() override;
    AcDbEntity* entity() const override;

    // False when no start vertex was given.
    bool run();

private:
    AcVornPuslekPreviewEnt* m_pPreview = nullptr;
    AcGePoint3d m_current;
    // The vertex picked last: picked again it makes no run.
    AcGePoint3d m_lastVertex;
    AcDbObjectId m_blockId;
    CString m_strPieceId;
    CString m_strKeywords;
    int m_nStage = 0;
    int m_nColorIndex = 256;
};

// vpuslek's handler: the piece dialog, then the jig, inside one transaction.
void cmdPuslek();
