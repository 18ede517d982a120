// Reading a value of the user's registry hive when the hive holds a long comment (1, 4 and 16 MB):
// milliseconds per read (open the key, query a value, close it) and the ratio to a bare read of
// the same file's bytes in the same run, so that a read that is not linear in the hive's size, or
// one that costs far more than its bytes, shows in the ratio whatever the machine's load.
#include "rounds.h"

#include <win/file.h>
#include <win/registry.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A hive as a user's long use leaves it: a comment of `megabytes` MB of Czech text, then the dialog
// data of a few dialogs.
void write_hive(const std::string& path, int megabytes) {
    std::ofstream out(path, std::ios::binary);
    out << "; ";
    const std::string words = "poznámka k nastavení dlažby, obrubníků a zdí ";
    for (std::size_t n = 0; n < static_cast<std::size_t>(megabytes) << 20; n += words.size()) out << words;
    out << "\n";
    for (int dialog = 0; dialog < 10; ++dialog) {
        out << "[Software\\Vorn\\vornhost\\VornMenu:Dlg" << dialog << "]\n";
        for (int value = 0; value < 20; ++value) out << "\"Pole" << value << "\"=\"" << value * 15 << "\"\n";
    }
}

bool read_value() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vorn\\vornhost\\VornMenu:Dlg7", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    wchar_t data[64];
    DWORD size = sizeof data, type = 0;
    bool ok = RegQueryValueExW(key, L"Pole12", nullptr, &type, reinterpret_cast<LPBYTE>(data), &size) == ERROR_SUCCESS &&
              type == REG_SZ && std::wstring(data) == L"180";
    RegCloseKey(key);
    return ok;
}

template <class F>
double median_ms(int rounds, F work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        double start = vorn::bench::cpu_seconds();
        work();
        times.push_back((vorn::bench::cpu_seconds() - start) * 1000.0);
    }
    return vorn::bench::median(times);
}

}  // namespace

int main() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vorn-bench-hive-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string hive = (dir / "user.reg").string();
    vorn::win::set_registry_files((dir / "machine.reg").string(), hive);
    int status = 0;
    for (int megabytes : {1, 4, 16}) {
        write_hive(hive, megabytes);
        if (!read_value()) {
            std::printf("the value was not read from the hive of %d MB\n", megabytes);
            status = 1;
            continue;
        }
        const int rounds = megabytes >= 16 ? 5 : 11;
        double query = 0, bare = 0;
        // Alternating halves, so that a change in the machine's load touches both alike.
        for (int half = 0; half < 2; ++half) {
            bare += median_ms(rounds, [&] {
                std::string bytes;
                vorn::win::read_regular_file(hive, bytes);
            });
            query += median_ms(rounds, [] { read_value(); });
        }
        std::printf("hive of %2d MB: read of a value %.1f ms (%.1f ms a MB), bare read of the file %.1f ms, ratio %.2f\n",
                    megabytes, query / 2, query / 2 / megabytes, bare / 2, query / bare);
    }
    vorn::win::set_registry_files("", "");
    std::filesystem::remove_all(dir);
    return status;
}
