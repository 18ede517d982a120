// vornhost: a console CAD host that loads the modules, keeps drawings and runs scripts.
#include "session.h"

#include <win/com.h>
#include <win/text.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: vornhost [--load MODULE]... [DRAWING.dxf] [SCRIPT | -]\n"
                 "  --load MODULE  load the module before the input is read (again for more modules)\n"
                 "  DRAWING.dxf    open the drawing (.dxf or .dwg) before the input is read\n"
                 "  SCRIPT         run the script file line by line; - reads the script from standard input;\n"
                 "                 without one, standard input is read (interactively on a terminal)\n"
                 "  --help         show this and end; --version: show the host's version and end\n"
                 "Type help at the command prompt for the host's own commands.\n");
}

// A name ending in .dxf or .dwg (any case) is a drawing to open, not a script.
bool is_drawing_name(const char* arg) {
    std::size_t n = std::strlen(arg);
    if (n < 4 || arg[n - 4] != '.') return false;
    std::string ext;
    for (const char* c = arg + n - 3; *c; ++c) ext.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
    return ext == "dxf" || ext == "dwg";
}
}  // namespace

int main(int argc, char** argv) {
    vorn::host::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--load") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vornhost: --load needs a module file\n");
                usage(stderr);
                return 2;
            }
            options.modules.push_back(vorn::win::from_utf8(argv[++i]));
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vornhost %s\n", VORN_PRODUCT_VERSION);
            return 0;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "vornhost: unknown option %s\n", argv[i]);
            usage(stderr);
            return 2;
        } else if (options.drawing.empty() && is_drawing_name(argv[i])) {
            options.drawing = vorn::win::from_utf8(argv[i]);
        } else if (options.script.empty()) {
            options.script = argv[i];
        } else {
            std::fprintf(stderr, "vornhost: one script only (%s and %s were given)\n", options.script.c_str(), argv[i]);
            usage(stderr);
            return 2;
        }
    }
    // A desktop tool (the clipboard's) that ends before it took its text must not end the host.
    std::signal(SIGPIPE, SIG_IGN);
    // The modules rely on the host's main thread having initialised COM, as a CAD host does.
    CoInitialize(nullptr);
    vorn::host::Session session(std::move(options));
    return session.run();
}
