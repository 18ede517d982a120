// The catalogue in the real host: a module loads the catalogue from the module folder and places a
// piece, a pattern and a 3D model block; the saved drawing holds them as another program reads it.
#include "host_runner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

TEST(CatalogueScript, PlacesOneBlockOfEachKind) {
    std::string folder;
    vorn::test::HostRun run = vorn::test::run_host(
        "appload " CATALOGUE_PROBE_MODULE "\ncatplace\ncatsave\nplaced.dxf\nquit\n", "", &folder);
    // The modules rely on the host's main thread having initialised COM for the XML parser: without
    // it the catalogue cannot load, which is a failure, not a reason to pass.
    EXPECT_EQ(run.out.find("Nepodarilo se vytvoit instanci MSXML"), std::string::npos) << run.out;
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

TEST(CatalogueScript, ACatalogueWithAnImpossibleValueIsReportedAndPlacesNothing) {
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        // The name of model space would make the drawing insert itself.
        {"<FileName>boskani1</FileName>", "<FileName>*Model_Space</FileName>", "\"ErrorGet: filename\""},
        {"<FileName>boskani1</FileName>", "<FileName>..\\..\\boskani1</FileName>", "\"ErrorGet: filename\""},
        {"Width=\"200\" Height=\"100\"", "Width=\"nan\" Height=\"100\"", "\"ErrorGet: placement\""},
    };
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/data/zareva.xml", std::ios::binary);
    std::string sample((std::istreambuf_iterator<char>(in)), {});
    for (const Case& c : cases) {
        std::string text = sample;
        std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        auto root = std::filesystem::temp_directory_path() / ("vorn_bad_catalogue_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        std::ofstream(root / "zareva.xml", std::ios::binary) << text;
        std::string module = vorn::test::make_module_folder((root / "module").string(), (root / "zareva.xml").string());
        std::string folder;
        // The fill dialog's "..." asks for the catalogue.
        auto run = vorn::test::run_host("appload " + module + "\nrectang\n0,0\n1000,500\nvfill\nlast\nclick 1014\n"
                                        "answer ok\ncancel\ncancel\nsaveas out.dxf\nquit\n", "", &folder);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(std::string("Při inicializaci databáze došlo k následující chybě:\n") + c.message),
                  std::string::npos) << c.to << "\n" << run.out;
        std::ifstream saved(folder + "/out.dxf", std::ios::binary);
        std::string dxf((std::istreambuf_iterator<char>(saved)), {});
        EXPECT_NE(dxf.find("LWPOLYLINE"), std::string::npos);
        EXPECT_EQ(dxf.find("\nINSERT"), std::string::npos) << c.to;
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(root);
    }
}
