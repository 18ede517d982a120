// The host's drawing and editing commands: line, pline, circle, arc, spline, rectang, insert, erase,
// move, undo, layer.
#pragma once

namespace vorn::host {
void register_draw_commands();
}
