// The drawings the host keeps open, and the module messages around each drawing's life.
#pragma once

#include <win/types.h>

#include <string>
#include <vector>

namespace vorn::host {

struct Drawing {
    std::wstring name;
};

// Opens the host's first drawing and tells every loaded module (kLoadDwgMsg).
void open_first_drawing();
// Closes every drawing, telling every loaded module (kUnloadDwgMsg).
void close_all_drawings();
// For a module loaded or about to be unloaded while drawings are open.
void send_load_drawing_messages(HMODULE module);
void send_unload_drawing_messages(HMODULE module);
const std::vector<Drawing>& open_drawings();

}  // namespace vorn::host
