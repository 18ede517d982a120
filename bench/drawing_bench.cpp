// The drawing database at scale: 500,000 block references with one attribute each, saved as DXF and
// read back, each against a bare reference in the same run: the save against writing its bytes (as
// the save writes them, synced and renamed), the reopening against a bare tokeniser of the same file.
// As in every real drawing, a few objects carry extended data (here the first reference), so the
// save meets the look-up of objects' extras as it does a fill's.
// Drawings of thousands of blocks (an elevation, a fill's cut pieces) are bench_site's.
#include "rounds.h"

#include <arx/db.h>

#include <win/text.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

using vorn::bench::cpu_seconds;
using vorn::bench::median;

// The clock's and the processor's seconds of each round of a step (the rounds alternate the step and
// its reference): their medians are reported.
struct Took {
    std::vector<double> walls, cpus;
    double wall() const { return median(walls); }
    double cpu() const { return median(cpus); }
};

template <class Step>
bool timed(Took& took, Step step) {
    auto t0 = Clock::now();
    double c0 = cpu_seconds();
    bool ok = step();
    took.walls.push_back(seconds_since(t0));
    took.cpus.push_back(cpu_seconds() - c0);
    return ok;
}

long peak_mib() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

std::string read_all(const std::string& file) {
    std::string data;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return data;
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0) data.resize(static_cast<std::size_t>(st.st_size));
    data.resize(std::fread(data.data(), 1, data.size(), f));
    std::fclose(f);
    return data;
}

// What the save does with its bytes, without making them: a temporary file beside the target,
// written, synced and renamed over it.
bool write_bytes(const std::string& data, const std::string& target) {
    std::string tmp = target + ".bytes-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    std::FILE* f = ::fdopen(fd, "wb");
    bool ok = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = f && std::fflush(f) == 0 && ok;
    ok = ::fsync(fd) == 0 && ok;
    ok = (f ? std::fclose(f) == 0 : ::close(fd) == 0) && ok;
    return ::rename(tmp.c_str(), target.c_str()) == 0 && ok;
}

// Numbers by group code, as far as this file needs them: reals and integers are parsed, the rest are
// strings and stay views of the buffer.
enum class Kind { real, integer, text };
Kind kind_of(int code) {
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return Kind::real;
    if ((code >= 60 && code <= 99) || (code >= 160 && code <= 179) || (code >= 270 && code <= 299) ||
        (code >= 370 && code <= 409) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
        (code >= 1060 && code <= 1071))
        return Kind::integer;
    return Kind::text;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

struct Tokens {
    std::size_t groups = 0, bad = 0, textBytes = 0;
    double sum = 0;
};

// The least a DXF reader must do: read the file, split it into lines, take each pair as a group code
// and its value, and parse the numbers.
Tokens bare_tokenise(const std::string& file) {
    Tokens t;
    std::string data = read_all(file);
    const char* p = data.data();
    const char* end = p + data.size();
    auto line = [&]() {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!nl) nl = end;
        std::string_view s(p, static_cast<std::size_t>(nl - p));
        p = nl < end ? nl + 1 : end;
        return s;
    };
    while (p < end) {
        std::string_view c = trim(line());
        std::string_view v = line();
        int code = 0;
        if (std::from_chars(c.data(), c.data() + c.size(), code).ec != std::errc()) {
            ++t.bad;
            continue;
        }
        ++t.groups;
        switch (kind_of(code)) {
        case Kind::real: {
            v = trim(v);
            double d = 0;
            if (std::from_chars(v.data(), v.data() + v.size(), d).ec != std::errc()) ++t.bad;
            t.sum += d;
            break;
        }
        case Kind::integer: {
            v = trim(v);
            long long i = 0;
            if (std::from_chars(v.data(), v.data() + v.size(), i).ec != std::errc()) ++t.bad;
            t.sum += static_cast<double>(i);
            break;
        }
        case Kind::text:
            t.textBytes += v.size();
            break;
        }
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 500000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // A third argument names the drawing to make and keep (for profiling or comparing the reader).
    const bool keep = argc > 3;
    std::string file = keep ? std::string(argv[3]) : "/tmp/vorn-drawing-bench-" + std::to_string(::getpid()) + ".dxf";
    std::wstring path = vorn::win::from_utf8(file);
    auto t0 = Clock::now();
    Took save, bytes, reopen, tokenise;
    {
        AcDbDatabase db;
        AcDbBlockTable* bt = nullptr;
        db.getBlockTable(bt, AcDb::kForWrite);
        auto* piece = new AcDbBlockTableRecord;
        piece->setName(L"PIECE");
        AcDbObjectId pieceId;
        bt->add(pieceId, piece);
        auto* outline = new AcDbPolyline;
        outline->addVertexAt(0, {0, 0});
        outline->addVertexAt(1, {200, 0});
        outline->addVertexAt(2, {200, 100});
        outline->addVertexAt(3, {0, 100});
        outline->setClosed(true);
        piece->appendAcDbEntity(outline);
        outline->close();
        auto* def = new AcDbAttributeDefinition({10, 10, 0}, L"", L"ID", L"ID");
        def->setInvisible(true);
        piece->appendAcDbEntity(def);
        def->close();
        piece->close();
        AcDbBlockTableRecord* ms = nullptr;
        bt->getAt(ACDB_MODEL_SPACE, ms, AcDb::kForWrite);
        bt->close();
        AcDbRegAppTable* apps = nullptr;
        if (db.getRegAppTable(apps, AcDb::kForWrite) == Acad::eOk) {
            auto* app = new AcDbRegAppTableRecord;
            app->setName(L"VORN");
            if (apps->add(app) == Acad::eOk) app->close();
            else delete app;
            apps->close();
        }
        for (int i = 0; i < count; ++i) {
            AcGePoint3d at((i % 1000) * 200.0, (i / 1000) * 100.0, 0);
            auto* ref = new AcDbBlockReference(at, pieceId);
            auto* att = new AcDbAttribute(at + AcGeVector3d(10, 10, 0), L"DL-0815", L"ID");
            att->setInvisible(true);
            ref->appendAttribute(att);
            if (i == 0) {
                resbuf* xd = acutNewRb(1001);
                xd->resval.rstring = static_cast<ACHAR*>(std::malloc(5 * sizeof(ACHAR)));
                std::wcscpy(xd->resval.rstring, L"VORN");
                xd->rbnext = acutNewRb(1070);
                xd->rbnext->resval.rint = 1;
                ref->setXData(xd);
                acutRelRb(xd);
            }
            ms->appendAcDbEntity(ref);
            ref->close();
        }
        ms->close();
        std::printf("build     %8.2f s  (%d references, %d objects)\n", seconds_since(t0), count, db.approxNumObjects());
        std::string bytesFile = file + ".bytes";
        for (int r = 0; r < rounds; ++r) {
            if (!timed(save, [&] { return db.saveAs(path.c_str()) == Acad::eOk; })) {
                std::printf("save failed: %ls\n", vorn::db::last_file_error().c_str());
                return 1;
            }
            std::string data = read_all(file);
            if (!timed(bytes, [&] { return write_bytes(data, bytesFile); })) {
                std::printf("writing the bytes failed\n");
                return 1;
            }
            if (r == 0) std::printf("file      %8.1f MB\n", static_cast<double>(data.size()) / 1e6);
        }
        ::unlink(bytesFile.c_str());
    }
    std::printf("save      %8.2f s   its bytes written %.2f s   ratio %.2f; processor %.2f s against %.2f s, ratio %.2f (median of %d alternating rounds)\n",
                save.wall(), bytes.wall(), save.wall() / bytes.wall(), save.cpu(), bytes.cpu(), save.cpu() / bytes.cpu(), rounds);
    int objects = 0;
    std::size_t groups = 0;
    for (int r = 0; r < rounds; ++r) {
        timed(tokenise, [&] {
            groups = bare_tokenise(file).groups;
            return true;
        });
        AcDbDatabase db(false, true);
        if (!timed(reopen, [&] { return db.readDwgFile(path.c_str()) == Acad::eOk; })) {
            std::printf("read failed: %ls\n", vorn::db::last_file_error().c_str());
            return 1;
        }
        objects = db.approxNumObjects();
    }
    std::printf("reopen    %8.2f s   bare tokeniser %.2f s   ratio %.2f; processor %.2f s against %.2f s, ratio %.2f (median of %d alternating rounds; %d objects, %zu groups)\n",
                reopen.wall(), tokenise.wall(), reopen.wall() / tokenise.wall(), reopen.cpu(), tokenise.cpu(),
                reopen.cpu() / tokenise.cpu(), rounds, objects, groups);
    std::printf("peak      %8ld MiB resident\n", peak_mib());
    if (!keep) ::unlink(file.c_str());
    return 0;
}
