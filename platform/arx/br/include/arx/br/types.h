// AcBr: the statuses and point relations of the boundary-representation stand-in.
#pragma once

#include <win/types.h>

namespace AcBr {

// The numbers are this platform's own and are never stored.
enum ErrorStatus {
    eOk = 0,
    eNotImplementedYet = 1,
    eInvalidInput = 3,
    eNullObjectPointer = 15,
    eUninitialisedObject = 100,
    eMissingGeometry = 101,
    eDegenerateTopology = 102,
    eWrongObjectType = 103,
    eTopologyMismatch = 104,
};

// Where a point lies with respect to a face.
enum Relation {
    kUnknown = 0,
    kOutside = 1,
    kInside = 2,
    kBoundary = 3,
};

}  // namespace AcBr
