// The arrays of geometric values the host platform names: AcGePoint3dArray, AcGeDoubleArray, ...
#pragma once

#include <arx/ge/ac_array.h>
#include <arx/ge/point3d.h>

using AcGePoint2dArray = AcArray<AcGePoint2d>;
using AcGePoint3dArray = AcArray<AcGePoint3d>;
using AcGeVector2dArray = AcArray<AcGeVector2d>;
using AcGeVector3dArray = AcArray<AcGeVector3d>;
using AcGeDoubleArray = AcArray<double>;
using AcGeIntArray = AcArray<int>;
