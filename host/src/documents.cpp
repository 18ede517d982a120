// Open drawings and their module messages.
#include "documents.h"

#include <arx/rx/dynamic_linker.h>

namespace vorn::host {
namespace {
std::vector<Drawing> g_drawings;
}

const std::vector<Drawing>& open_drawings() { return g_drawings; }

void open_first_drawing() {
    g_drawings.push_back({L"Drawing1.dwg"});
    vorn::rx::broadcast(AcRx::kLoadDwgMsg, nullptr);
}

void close_all_drawings() {
    while (!g_drawings.empty()) {
        vorn::rx::broadcast(AcRx::kUnloadDwgMsg, nullptr);
        g_drawings.pop_back();
    }
}

void send_load_drawing_messages(HMODULE module) {
    for (std::size_t i = 0; i < g_drawings.size(); ++i) vorn::rx::send_message(module, AcRx::kLoadDwgMsg, nullptr);
}

void send_unload_drawing_messages(HMODULE module) {
    for (std::size_t i = 0; i < g_drawings.size(); ++i) vorn::rx::send_message(module, AcRx::kUnloadDwgMsg, nullptr);
}

}  // namespace vorn::host
