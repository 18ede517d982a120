// Loading a generated catalogue of 50,000 pieces (500 shapes of 100 pieces, 50 patterns, 20
// categories) with the catalogue reader, reporting milliseconds per load and the ratio to a bare
// libxml2 parse of the same file in the same run: loads in one warm process against a parse into a
// tree, and a user's first load in a fresh process (start, load, exit) against a fresh process's
// bare SAX parse, in alternating runs.
#include "rounds.h"
#include "vorndatabase.h"
#include "vornqueries.h"

#include <libxml/parser.h>

#include <malloc.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <win/com.h>
#include <win/text.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kShapes = 500;
constexpr int kPiecesPerShape = 100;

const char* const kColors[] = {"kNatural", "kAnthracite", "kBrown", "kRed", "kNevardisKrelan"};
const char* const kFinishes[] = {"kStandard", "kVymyvany", "kTryskany", "kKenod"};

void write_catalogue(const std::filesystem::path& path) {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Database xmlns=\"x-schema:.\\schema\\schema.xml\">\n<Categories>\n";
    for (int c = 1; c <= 20; ++c) out << "<Category Category=\"c" << c << "\">Kategorie č. " << c << "</Category>\n";
    out << "</Categories>\n<Shapes>\n";
    for (int s = 0; s < kShapes; ++s) {
        out << "<Shape Shape=\"VORN - TVAR " << s << "\" Category=\"c" << (s % 20 + 1)
            << "\" Unit=\"m2\" Coefficient=\"31.25\" Flags=\"3\" NoteHeight=\"60 mm\" NoteLength=\"200 mm\" "
               "NoteWidth=\"160 mm\" Notice=\"\" Hidden=\"False\"><FileName>tvar"
            << s << "</FileName><Placement Width=\"200\" Height=\"160\" VerticalOffset=\"0\" HorizontalOffset=\"100\"/><Pieces>\n";
        for (int p = 0; p < kPiecesPerShape; ++p)
            out << "<Piece Piece=\"T" << s << "-" << p << "\" Color=\"" << kColors[p % 5] << "\" Finish=\""
                << kFinishes[(p / 5) % 4] << "\" Price=\"" << 300 + p << ".50\" Height=\"" << 40 + 20 * (p / 20)
                << "\" Weight=\"4.4\" Notice=\"\">VORN - TVAR " << s << ", výška " << 40 + 20 * (p / 20) << " mm</Piece>\n";
        out << "</Pieces></Shape>\n";
    }
    out << "</Shapes>\n<Patterns>\n";
    for (int p = 0; p < 50; ++p)
        out << "<Pattern Pattern=\"SKLADBA " << p << "\" Category=\"c" << (p % 20 + 1)
            << "\" Flags=\"18\" Hidden=\"False\"><FileName>sk" << p
            << "</FileName><Placement Width=\"800\" Height=\"640\" VerticalOffset=\"0\" HorizontalOffset=\"0\"/></Pattern>\n";
    out << "</Patterns>\n</Database>\n";
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A SAX parse that keeps nothing: what the catalogue reader's own parse costs before it builds its
// records.
bool bare_sax_parse(const std::string& bytes) {
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    long elements = 0;
    handler.startElementNs = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                                int, const xmlChar**) { ++*static_cast<long*>(ctx); };
    return xmlSAXUserParseMemory(&handler, &elements, bytes.data(), static_cast<int>(bytes.size())) == 0 && elements > 0;
}

// One fresh process: "load FILE" loads the catalogue once, "sax FILE" parses it bare once.
int fresh_child(const char* what, const char* file) {
    if (std::strcmp(what, "sax") == 0) return bare_sax_parse(read_all(file)) ? 0 : 1;
    CoInitialize(nullptr);
    CVornDatabase db;
    bool ok = db.Load(vorn::win::from_utf8(file).c_str()) && !db.Pieces().empty();
    CoUninitialize();
    return ok ? 0 : 1;
}

// The processor milliseconds of a fresh process of this program, from its start to its exit (what a
// loaded machine disturbs less than the clock); negative when it failed.
double fresh_run(const char* what, const std::string& file) {
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::string flag = "--fresh";
    std::vector<char*> argv = {self.data(), flag.data(), const_cast<char*>(what), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--fresh") == 0) return fresh_child(argv[2], argv[3]);
    // The heap keeps what is freed: otherwise each load and parse pays again for the pages the one
    // before gave back, as much as the heap's thresholds happen to say, and the ratio means little.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 26);
    // Small blocks are merged as they are freed, not kept in fast bins: otherwise the first larger
    // allocation of a step merges all that the step before freed (the parse's whole tree, or the
    // catalogue's records), and each side pays tens of milliseconds for the other's freeing.
    mallopt(M_MXFAST, 0);
    CoInitialize(nullptr);
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vorn_catalogue_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / "zareva.xml";
    write_catalogue(file);
    std::wstring path = vorn::win::from_utf8(file.string());

    std::vector<double> times, bare;
    std::size_t pieces = 0;
    for (int run = 0; run < 7; ++run) {
        // The reference: the file read, parsed into libxml2's tree and freed, nothing more.
        auto parseStart = std::chrono::steady_clock::now();
        std::string bytes = read_all(file);
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
        xmlFreeDoc(doc);
        bare.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - parseStart).count());
        if (!doc) {
            std::fprintf(stderr, "libxml2 could not parse the catalogue\n");
            return 1;
        }
        CVornDatabase db;
        auto start = std::chrono::steady_clock::now();
        bool ok = db.Load(path.c_str());
        auto end = std::chrono::steady_clock::now();
        if (!ok) {
            std::fprintf(stderr, "load failed: %s\n", vorn::win::to_utf8(db.GetLastError().str()).c_str());
            return 1;
        }
        pieces = db.Pieces().size();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    std::sort(bare.begin(), bare.end());
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3) load[0] = load[1] = load[2] = -1;
    std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("catalogue load: %zu pieces, %.1f ms median, %.1f ms best of %zu runs (%.2f MB file)\n", pieces,
                times[times.size() / 2], times.front(), times.size(),
                static_cast<double>(std::filesystem::file_size(file)) / 1e6);
    std::printf("bare libxml2 parse: %.1f ms median, %.1f ms best; ratio %.2f median, %.2f best\n", bare[bare.size() / 2],
                bare.front(), times[times.size() / 2] / bare[bare.size() / 2], times.front() / bare.front());

    // A user's first load: a process of its own each time, against a process that parses bare.
    std::vector<double> freshLoad, freshSax, freshRatio;
    for (int run = 0; run < 7; ++run) {
        double l = fresh_run("load", file.string()), x = fresh_run("sax", file.string());
        if (l < 0 || x < 0) {
            std::fprintf(stderr, "a fresh process failed to %s the catalogue\n", l < 0 ? "load" : "parse");
            return 1;
        }
        freshLoad.push_back(l);
        freshSax.push_back(x);
        freshRatio.push_back(l / x);
    }
    std::printf("fresh process load: %.1f ms processor time, median (%.1f-%.1f); fresh bare SAX parse %.1f ms (%.1f-%.1f); ratio %.2f "
                "median of %zu alternating runs\n",
                vorn::bench::median(freshLoad), *std::min_element(freshLoad.begin(), freshLoad.end()),
                *std::max_element(freshLoad.begin(), freshLoad.end()), vorn::bench::median(freshSax),
                *std::min_element(freshSax.begin(), freshSax.end()), *std::max_element(freshSax.begin(), freshSax.end()),
                vorn::bench::median(freshRatio), freshRatio.size());

    // A piece-id look-up: the cost a placed piece's id pays when it is resolved. The first after a
    // load also sorts the pieces by id.
    CVornDatabase db;
    db.Load(path.c_str());
    for (const char* which : {"first", "next"}) {
        auto start = std::chrono::steady_clock::now();
        CVornQryPieceByID query(L"T499-99");
        db.ExecutePieceQuery(query);
        auto end = std::chrono::steady_clock::now();
        std::printf("piece id look-up, %s: %.3f ms (%s)\n", which, std::chrono::duration<double, std::milli>(end - start).count(),
                    query.IsEOF() ? "not found" : "found");
    }
    if (!std::getenv("VORN_BENCH_KEEP")) std::filesystem::remove_all(folder);
    CoUninitialize();
    return 0;
}
