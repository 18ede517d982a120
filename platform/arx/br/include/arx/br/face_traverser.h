// AcBrBrepFaceTraverser: steps through the faces of a brep in order.
#pragma once

#include <arx/br/brep.h>

class VORN_API AcBrBrepFaceTraverser {
public:
    AcBrBrepFaceTraverser() = default;
    // Attaches to the brep and starts at its first face; an unset brep gives eUninitialisedObject.
    AcBr::ErrorStatus setBrep(const AcBrBrep& brep);
    AcBr::ErrorStatus restart();
    bool done() const;
    AcBr::ErrorStatus next();
    // The current face; eUninitialisedObject before setBrep, eInvalidInput once the faces are done.
    AcBr::ErrorStatus getFace(AcBrFace& face) const;

private:
    std::shared_ptr<const vorn::br::BrepData> m_data;
    int m_index = 0;
};
