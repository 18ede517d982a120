// acedTrans over the user system of the working drawing and the arbitrary-axis rule of entity systems.
#include <arx/ed/trans.h>

#include <arx/db/curve.h>
#include <arx/db/database.h>
#include <arx/db/open.h>
#include <arx/ge/plane.h>

namespace {

// The matrix from the system to the world; false for what cannot be used.
bool to_world(const resbuf* rb, AcGeMatrix3d& m) {
    if (!rb) return false;
    m.setToIdentity();
    switch (rb->restype) {
    case RTSHORT:
        switch (rb->resval.rint) {
        case 0:
        case 2:
        case 3: return true;  // the view is the world's plan view
        case 1: return acdbUcsMatrix(m);
        default: return false;
        }
    case RT3DPOINT: {
        AcGeVector3d n(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
        if (n.isZeroLength()) return false;
        m.setToPlaneToWorld(n);
        return true;
    }
    case RTENAME: {
        AcDbObjectId id;
        if (acdbGetObjectId(id, rb->resval.rlname) != Acad::eOk) return false;
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return false;
        AcGePlane plane;
        AcDb::Planarity kind;
        bool planar = e->getPlane(plane, kind) == Acad::eOk && kind == AcDb::kPlanar;
        e->close();
        if (planar) m.setToPlaneToWorld(plane.normal());
        return true;
    }
    default: return false;
    }
}

}  // namespace

int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result) {
    if (!pt || !result) return RTERROR;
    AcGeMatrix3d a, b;
    if (!to_world(from, a) || !to_world(to, b)) return RTERROR;
    AcGeMatrix3d m = b.inverse() * a;
    if (disp) {
        AcGeVector3d v = m * AcGeVector3d(pt[0], pt[1], pt[2]);
        result[0] = v.x, result[1] = v.y, result[2] = v.z;
    } else {
        AcGePoint3d p = m * AcGePoint3d(pt[0], pt[1], pt[2]);
        result[0] = p.x, result[1] = p.y, result[2] = p.z;
    }
    return RTNORM;
}
