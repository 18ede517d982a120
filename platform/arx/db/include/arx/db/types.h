// The database's basic types: AcDb enumerations, AcDbHandle, id and pointer arrays.
#pragma once

#include <arx/ge/arrays.h>
#include <arx/gi/object_id.h>
#include <arx/rx/error_status.h>
#include <arx/rx/object.h>

#include <cstdint>

// Forward declarations only, so headers including this one can name these classes without their
// definitions.
class AcDbObject;
class AcDbEntity;
class AcDbDatabase;

namespace AcDb {

// kForRead is 0, so a zero-initialised mode means read.
enum OpenMode {
    kForRead = 0,
    kForWrite = 1,
    kForNotify = 2,
};

enum Intersect {
    kOnBothOperands = 0,
    kExtendThis = 1,
    kExtendArg = 2,
    kExtendBoth = 3,
};

enum Visibility {
    kVisible = 0,
    kInvisible = 1,
};

// Numbering starts at 1; no member has the value 0.
enum OsnapMode {
    kOsModeEnd = 1,
    kOsModeMid = 2,
    kOsModeCen = 3,
    kOsModeNode = 4,
    kOsModeQuad = 5,
    kOsModeIns = 6,
    kOsModePerp = 7,
    kOsModeTan = 8,
    kOsModeNear = 9,
};

// Values run without a gap from 0 to 9.
enum FilerType {
    kFileFiler = 0,
    kCopyFiler = 1,
    kUndoFiler = 2,
    kBagFiler = 3,
    kIdXlateFiler = 4,
    kPageFiler = 5,
    kDeepCloneFiler = 6,
    kIdFiler = 7,
    kPurgeFiler = 8,
    kWblockCloneFiler = 9,
};

enum DuplicateRecordCloning {
    kDrcNotApplicable = 0,
    kDrcIgnore = 1,
    kDrcReplace = 2,
    kDrcXrefMangleName = 3,
    kDrcMangleName = 4,
    kDrcUnmangleName = 5,
};

// The values skip 5: kDcSymTableMerge is 4 and kDcInsert is 6.
enum DeepCloneType {
    kDcCopy = 0,
    kDcExplode = 1,
    kDcBlock = 2,
    kDcXrefBind = 3,
    kDcSymTableMerge = 4,
    kDcInsert = 6,
    kDcWblock = 7,
    kDcObjects = 8,
    kDcXrefInsert = 9,
    kDcInsertCopy = 10,
    kDcWblkObjects = 11,
};

enum Planarity {
    kNonPlanar = 0,
    kPlanar = 1,
    kLinear = 2,
};

enum TextHorzMode {
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,
    kTextMid = 4,
    kTextFit = 5,
};

enum TextVertMode {
    kTextBase = 0,
    kTextBottom = 1,
    kTextVertMid = 2,
    kTextTop = 3,
};

enum Poly2dType {
    k2dSimplePoly = 0,
    k2dFitCurvePoly = 1,
    k2dQuadSplinePoly = 2,
    k2dCubicSplinePoly = 3,
};

enum Poly3dType {
    k3dSimplePoly = 0,
    k3dQuadSplinePoly = 1,
    k3dCubicSplinePoly = 2,
};

enum Vertex2dType {
    k2dVertex = 0,
    k2dSplineCtlVertex = 1,
    k2dSplineFitVertex = 2,
    k2dCurveFitVertex = 3,
};

enum Vertex3dType {
    k3dSimpleVertex = 0,
    k3dControlVertex = 1,
    k3dFitVertex = 2,
};

// The three negative members lie below kLnWt000 = 0, so among the listed members a test for a
// value below zero picks out exactly them.
enum LineWeight {
    kLnWt000 = 0,
    kLnWtByLayer = -1,
    kLnWtByBlock = -2,
    kLnWtByLwDefault = -3,
};

enum AcDbDwgVersion {
    kDHL_MC0_0 = 0,
    kDHL_1015 = 23,
    kDHL_1027 = 31,
    // An alias equal to 31: code that names kDHL_CURRENT gets kDHL_1027, and changing it here
    // changes every user of the current version.
    kDHL_CURRENT = kDHL_1027,
    kDHL_Unknown = 32766,
};

enum MaintenanceReleaseVersion {
    kMReleaseCurrent = 125,
};

using DxfCode = int;

}  // namespace AcDb

namespace Adesk {
using GsMarker = std::intptr_t;
}

// A 64-bit persistent handle (hex in files).
class VORN_API AcDbHandle {
public:
    AcDbHandle() = default;
    // Not explicit: a plain integer converts to a handle on its own, so AcDbHandle h = 42; or
    // passing an integer where a handle is expected compiles.
    AcDbHandle(std::uint64_t value) : m_value(value) {}
    // Parses hexadecimal text; explicit, so a string becomes a handle only where this constructor
    // is named.
    explicit AcDbHandle(const ACHAR* hex);
    bool isNull() const { return m_value == 0; }
    void setNull() { m_value = 0; }
    std::uint64_t value() const { return m_value; }
    // Upper-case hexadecimal without leading zeros ("0" for the null handle); buf holds at least 17.
    bool getIntoAsciiBuffer(ACHAR* buf, std::size_t count = 17) const;
    // Pre-increment only; after the largest 64-bit value the handle wraps to 0, the null handle,
    // as unsigned arithmetic does.
    AcDbHandle& operator++() {
        ++m_value;
        return *this;
    }
    // Adds raw values, e.g. 0x10 + 0x5 gives 0x15; the sum wraps modulo 2^64.
    AcDbHandle operator+(const AcDbHandle& o) const { return {m_value + o.m_value}; }
    bool operator==(const AcDbHandle& o) const { return m_value == o.m_value; }
    bool operator!=(const AcDbHandle& o) const { return m_value != o.m_value; }
    // Ordering by raw value lets handles serve as keys of ordered containers such as std::map.
    bool operator<(const AcDbHandle& o) const { return m_value < o.m_value; }
    bool operator>(const AcDbHandle& o) const { return m_value > o.m_value; }

private:
    // Zero is the null handle, so a default-constructed handle is null.
    std::uint64_t m_value = 0;
};

using AcDbObjectIdArray = AcArray<AcDbObjectId>;
using AcDbVoidPtrArray = AcArray<void*>;
using AcDbIntArray = AcArray<int>;
using AcDbFullSubentPathArray = AcArray<void*>;
using AcDbIntPtrArray = AcArray<Adesk::IntPtr>;

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = Adesk::LongPtr[2];
