// Fuzz target of the DXF reader: any input is read into a new drawing; a refusal is fine, a crash,
// a leak or undefined behaviour is the finding. A drawing that is read is written again.
#include <arx/db.h>

#include <win/text.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fd = ::memfd_create("dxf", 0);
    if (fd < 0) return 0;
    if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    std::wstring path = vorn::win::from_utf8("/proc/self/fd/" + std::to_string(fd));
    {
        AcDbDatabase db(false, true);
        if (db.readDwgFile(path.c_str()) == Acad::eOk) {
            static const std::wstring out = vorn::win::from_utf8("/tmp/vorn-dxf-fuzz-" + std::to_string(::getpid()) + ".dxf");
            db.saveAs(out.c_str());
        }
    }
    ::close(fd);
    return 0;
}
