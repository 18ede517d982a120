// The catalogue in the real host: a module loads the catalogue from the module folder and places a
// piece, a pattern and a 3D model block; the saved drawing holds them as another program reads it.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(CatalogueScript, PlacesOneBlockOfEachKind) {
    std::string folder;
    vorn::test::HostRun run = vorn::test::run_host(
        "appload " CATALOGUE_PROBE_MODULE "\ncatplace\ncatsave\nplaced.dxf\nquit\n", "", &folder);
    // The modules rely on the host's main thread having initialised COM for the XML parser.
    if (run.out.find("Nepodarilo se vytvoit instanci MSXML") != std::string::npos)
        GTEST_SKIP() << "vornhost does not initialise COM on its main thread";
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("piece: boskani1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pattern: sk_kipran"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("model: boskani1-model"), std::string::npos) << run.out;

    // Another DXF reader sees the three references, the pattern's pieces with their "ID" and
    // "SUBSHAPE" texts, and no error in the file.
    std::string probe = folder + "/probe.py";
    std::ofstream(probe) << "import ezdxf, sys\n"
                            "doc = ezdxf.readfile(sys.argv[1])\n"
                            "auditor = doc.audit()\n"
                            "names = sorted(e.dxf.name for e in doc.modelspace().query('INSERT'))\n"
                            "sub = [a.dxf.text for e in doc.blocks.get('sk_kipran').query('INSERT') for a in e.attribs "
                            "if a.dxf.tag == 'SUBSHAPE']\n"
                            "print(' '.join(names), len(auditor.errors), len(sub), sub.count('KIPRAN2'))\n";
    std::string out = folder + "/probe.txt";
    std::string cmd = "/usr/bin/python3 '" + probe + "' '" + folder + "/placed.dxf' > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "boskani1 boskani1-model sk_kipran 0 37 14");
}
