// The graphics interface: drawables, their draw contexts and primitives, and the recording context.
#pragma once

#include <arx/gi/drawable.h>
#include <arx/gi/geometry.h>
#include <arx/gi/object_id.h>
#include <arx/gi/recorder.h>
#include <arx/gi/traits.h>
#include <arx/gi/world_draw.h>
