// open, new, save, saveas and plot.
#include "file_commands.h"

#include "documents.h"
#include "plot.h"

#include <arx/ed/command_stack.h>
#include <arx/ed/document.h>
#include <arx/ed/input.h>
#include <arx/ed/prompt.h>
#include <arx/rx/print.h>

#include <win/path.h>
#include <win/text.h>

#include <cwctype>
#include <filesystem>

namespace vorn::host {
namespace {

bool ask_file(const wchar_t* prompt, std::wstring& file) {
    ACHAR buf[1024];
    if (acedGetString(1, prompt, buf) != RTNORM || !buf[0]) return false;
    file = buf;
    // A file name may come quoted, as file dialogs give it.
    if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"') file = file.substr(1, file.size() - 2);
    return !file.empty();
}

void fail(const std::wstring& what) {
    acutPrintf(L"%s\n", what.c_str());
    vorn::ed::mark_failure(what);
}

// What the reader repaired or skipped to open a drawing from another program: the first faults by
// line, then one line that counts them all.
void report_recovery(const std::wstring& file) {
    constexpr std::size_t kShown = 20;
    const auto& lines = vorn::db::last_file_warnings();
    std::size_t count = vorn::db::last_file_warning_count();
    if (count == 0) return;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) acutPrintf(L"Warning: %s.\n", lines[i].c_str());
    if (count > kShown) acutPrintf(L"Warning: ... and %d more.\n", static_cast<int>(count - kShown));
    acutPrintf(L"%s was recovered: %d %s repaired or skipped.\n", file.c_str(), static_cast<int>(count),
               count == 1 ? L"fault was" : L"faults were");
}

void cmd_open() {
    std::wstring file;
    if (!ask_file(L"\nEnter name of drawing to open: ", file)) return;
    if (!settle_unsaved_changes()) return;
    open_given_drawing(file);
}

void cmd_new() {
    if (settle_unsaved_changes()) new_drawing();
}

// Drawings are written as DXF: a name ending in .dwg is saved beside it as .dxf, which the host and
// other CAD programs open by that extension (reading "X.dwg" falls back to "X.dxf").
std::wstring dxf_name(std::wstring file) {
    std::size_t dot = file.rfind(L'.');
    std::size_t slash = file.find_last_of(L"\\/");
    bool has_ext = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    if (!has_ext) return file + L".dxf";
    std::wstring ext = file.substr(dot);
    for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    if (ext == L".dwg") return file.substr(0, dot) + L".dxf";
    return file;
}

// The same file, also through links and other spellings of its path.
bool same_file(const std::wstring& a, const std::wstring& b) {
    std::error_code ec;
    return std::filesystem::equivalent(vorn::win::to_native_path(std::wstring_view(a)),
                                       vorn::win::to_native_path(std::wstring_view(b)), ec);
}

// A file other than the drawing's own is replaced only when the person says so.
bool may_replace(AcApDocument* doc, const std::wstring& target) {
    std::string native = vorn::win::to_native_path(std::wstring_view(target));
    std::error_code ec;
    if (!std::filesystem::exists(native, ec)) return true;
    if (same_file(target, dxf_name(doc->fileName()))) return true;
    ACHAR answer[32] = {};
    acedInitGet(0, L"Yes No");
    std::wstring prompt = L"\n" + target + L" already exists. Replace it? [Yes/No] <No>: ";
    if (acedGetKword(prompt.c_str(), answer) == RTNORM && std::wstring(answer) == L"Yes") return true;
    acutPrintf(L"The drawing was not saved.\n");
    return false;
}

bool save_to(const std::wstring& file, bool ask) {
    AcApDocument* doc = curDoc();
    if (!doc) {
        fail(L"No drawing is open.");
        return false;
    }
    // The drawing's own name is in the Windows form: it is shown as this file system spells it.
    std::wstring target = vorn::win::from_utf8(vorn::win::to_native_path(std::wstring_view(dxf_name(file))));
    if (ask && !may_replace(doc, target)) return false;
    std::wstring windows = vorn::win::to_windows_path(vorn::win::to_native_path(std::wstring_view(target)));
    Acad::ErrorStatus es = doc->database()->saveAs(windows.c_str());
    if (es != Acad::eOk) {
        std::wstring why = vorn::db::last_file_error();
        fail(L"Cannot save " + target + L": " + (why.empty() ? std::wstring(L"the file cannot be written") : why) + L".");
        return false;
    }
    doc->setFileName(windows);
    mark_saved(doc);
    acutPrintf(L"Saved %s.\n", target.c_str());
    return true;
}

// Saves the current drawing under its name, asking for one when it never had a folder.
bool save_current() {
    AcApDocument* doc = curDoc();
    std::wstring name = doc ? doc->fileName() : L"";
    if (name.find_first_of(L"\\/") != std::wstring::npos) return save_to(name, false);
    std::wstring file;
    return ask_file(L"\nEnter file name: ", file) && save_to(file, true);
}

void cmd_saveas() {
    std::wstring file;
    if (ask_file(L"\nEnter file name: ", file)) save_to(file, true);
}

void cmd_save() { save_current(); }

void cmd_plot() {
    std::wstring file, error;
    if (!ask_file(L"\nEnter plot file name (.png or .svg): ", file)) return;
    AcApDocument* doc = curDoc();
    if (!plot_model_space(doc ? doc->database() : nullptr, vorn::win::to_native_path(std::wstring_view(file)), error))
        fail(L"Cannot plot to " + file + L": " + error + L".");
    else
        acutPrintf(L"Plotted model space to %s.\n", file.c_str());
}

}  // namespace

bool open_given_drawing(const std::wstring& file) {
    std::wstring error;
    if (!open_drawing(file, error)) {
        fail(L"Cannot open " + file + L": " + error + L".");
        return false;
    }
    // The path as the person gave it, not the drawing's name in the Windows form.
    acutPrintf(L"Opened %s.\n", file.c_str());
    report_recovery(file);
    return true;
}

bool settle_unsaved_changes() {
    AcApDocument* doc = curDoc();
    if (!doc || !has_unsaved_changes(doc)) return true;
    const std::wstring name = vorn::win::from_utf8(vorn::win::to_native_path(std::wstring_view(doc->fileName())));
    vorn::ed::InputSource* source = vorn::ed::input_source();
    if (!source || !source->interactive()) {
        // A script goes on as it says; the transcript keeps what was lost.
        acutPrintf(L"The changes to %s were not saved; they are dropped.\n", name.c_str());
        return true;
    }
    for (;;) {
        ACHAR answer[32] = {};
        acedInitGet(0, L"Yes No Cancel");
        std::wstring prompt = L"\nSave changes to " + name + L"? [Yes/No/Cancel] <Yes>: ";
        int rc = acedGetKword(prompt.c_str(), answer);
        if (rc == RTCAN) return false;
        std::wstring a = rc == RTNORM ? answer : L"";
        if (a.empty() || a == L"Yes") {
            if (save_current()) return true;
            acutPrintf(L"The drawing was not saved; it stays open.\n");
            return false;
        }
        if (a == L"No") {
            acutPrintf(L"The changes to %s are dropped.\n", name.c_str());
            return true;
        }
        if (a == L"Cancel") return false;
    }
}

void register_file_commands() {
    auto* s = acedRegCmds;
    const wchar_t* g = vorn::ed::kHostCommandGroup;
    s->addCommand(g, L"OPEN", L"OPEN", 0, cmd_open);
    s->addCommand(g, L"NEW", L"NEW", 0, cmd_new);
    s->addCommand(g, L"SAVE", L"SAVE", 0, cmd_save);
    s->addCommand(g, L"SAVEAS", L"SAVEAS", 0, cmd_saveas);
    s->addCommand(g, L"PLOT", L"PLOT", 0, cmd_plot);
}

}  // namespace vorn::host
