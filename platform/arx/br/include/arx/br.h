// The boundary-representation stand-in: everything of platform/arx/br in one include.
#pragma once

#include <arx/br/brep.h>
#include <arx/br/face_traverser.h>
#include <arx/br/types.h>
