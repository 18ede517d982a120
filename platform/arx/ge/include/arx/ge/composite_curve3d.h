// AcGeCompositeCurve3d: curves joined end to end; component i covers the parameters [i, i + 1].
#pragma once

#include <arx/ge/entity.h>

#include <memory>

class VORN_API AcGeCompositeCurve3d : public AcGeCurve3d {
public:
    AcGeCompositeCurve3d() = default;
    // Copies the curves (AcGeCurve3d pointers); the caller keeps and deletes its own.
    explicit AcGeCompositeCurve3d(const AcGeVoidPointerArray& curveList);
    AcGeCompositeCurve3d(const AcGeCompositeCurve3d& other);
    AcGeCompositeCurve3d& operator=(const AcGeCompositeCurve3d& other);
    ~AcGeCompositeCurve3d() override;

    // The composite's own curves: the pointers stay the composite's and must not be deleted.
    void getCurveList(AcGeVoidPointerArray& curveList) const;
    AcGeCompositeCurve3d& setCurveList(const AcGeVoidPointerArray& curveList);
    int numCurves() const { return static_cast<int>(m_curves.size()); }
    const AcGeCurve3d* curveAt(int i) const { return m_curves[static_cast<size_t>(i)].get(); }
    // Takes ownership of a curve and appends it.
    void appendCurve(AcGeCurve3d* curve);

    AcGe::EntityId type() const override { return AcGe::kCompositeCrv3d; }
    bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCompositeCrv3d || AcGeCurve3d::isKindOf(id); }
    AcGeEntity3d* copy() const override { return new AcGeCompositeCurve3d(*this); }
    AcGeEntity3d& transformBy(const AcGeMatrix3d& m) override;
    void getInterval(AcGeInterval& range) const override { range.set(0.0, static_cast<double>(m_curves.size())); }
    AcGePoint3d evalPoint(double param) const override;
    AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivatives) const override;
    double paramOf(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    AcGePoint3d closestPointTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
    using AcGeCurve3d::length;
    double length(double fromParam, double toParam, double tol = 1e-10) const override;
    bool hasStartPoint(AcGePoint3d& p) const override;
    bool hasEndPoint(AcGePoint3d& p) const override;
    bool appendPlanarElements(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                              std::vector<vorn::ge::Element2d>& out, double tol) const override;

private:
    // Component and its own parameter for a composite parameter.
    const AcGeCurve3d* locate(double param, double& local) const;
    std::vector<std::unique_ptr<AcGeCurve3d>> m_curves;
};
