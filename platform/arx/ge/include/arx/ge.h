// The geometry library: everything of platform/arx/ge in one include.
#pragma once

#include <arx/ge/ac_array.h>
#include <arx/ge/arrays.h>
#include <arx/ge/circ_arc.h>
#include <arx/ge/composite_curve3d.h>
#include <arx/ge/entity.h>
#include <arx/ge/intersect2d.h>
#include <arx/ge/interval.h>
#include <arx/ge/linear_ent.h>
#include <arx/ge/matrix2d.h>
#include <arx/ge/matrix3d.h>
#include <arx/ge/nurb_curve3d.h>
#include <arx/ge/nurbs.h>
#include <arx/ge/offset2d.h>
#include <arx/ge/path2d.h>
#include <arx/ge/planar_curve.h>
#include <arx/ge/plane.h>
#include <arx/ge/point2d.h>
#include <arx/ge/point3d.h>
#include <arx/ge/region2d.h>
#include <arx/ge/scale3d.h>
#include <arx/ge/tol.h>
#include <arx/ge/vector2d.h>
#include <arx/ge/vector3d.h>
