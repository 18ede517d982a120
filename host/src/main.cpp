// vornhost: a console CAD host that loads the modules, keeps drawings and runs scripts.
#include "session.h"

#include <win/com.h>
#include <win/text.h>

#include <cstdio>
#include <cstring>

namespace {
void usage() {
    std::fprintf(stderr,
                 "usage: vornhost [--load MODULE]... [SCRIPT | -]\n"
                 "  SCRIPT  run the script file line by line; - reads the script from standard input;\n"
                 "          without one, standard input is read (interactively on a terminal).\n");
}
}  // namespace

int main(int argc, char** argv) {
    vorn::host::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) {
            options.modules.push_back(vorn::win::from_utf8(argv[++i]));
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage();
            return 0;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            usage();
            return 2;
        } else if (options.script.empty()) {
            options.script = argv[i];
        } else {
            usage();
            return 2;
        }
    }
    // The modules rely on the host's main thread having initialised COM, as a CAD host does.
    CoInitialize(nullptr);
    vorn::host::Session session(std::move(options));
    return session.run();
}
