// open, new, save, saveas and plot.
#include "file_commands.h"

#include "documents.h"
#include "file_progress.h"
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

// A drawing's lock is named after its file's real path, so that hosts opening it through links or
// other spellings of the path meet the same lock.
std::string lock_key(const std::wstring& file) {
    // Made absolute first: a relative name that does not exist yet would stay relative.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(vorn::win::to_native_path(std::wstring_view(file)), ec);
    if (!ec) p = std::filesystem::weakly_canonical(p, ec);
    return ec ? vorn::win::to_native_path(std::wstring_view(file)) : p.string();
}

// The file a drawing's name reads: "X.dwg" reads X.dxf when there is no X.dwg.
std::wstring file_read_for(const std::wstring& file) {
    std::error_code ec;
    if (std::filesystem::exists(vorn::win::to_native_path(std::wstring_view(file)), ec)) return file;
    std::wstring dxf = dxf_name(file);
    return std::filesystem::exists(vorn::win::to_native_path(std::wstring_view(dxf)), ec) ? dxf : file;
}

bool yes_to(const std::wstring& prompt, bool yes_by_default) {
    ACHAR answer[32] = {};
    acedInitGet(0, L"Yes No");
    int rc = acedGetKword(prompt.c_str(), answer);
    if (rc == RTNONE || (rc == RTNORM && !answer[0])) return yes_by_default;
    return rc == RTNORM && std::wstring(answer) == L"Yes";
}

// The lock of the drawing about to be opened, and whether it opens read-only. A file that cannot be
// written opens read-only, with no lock and no question. Another host's lock leaves the choice of a
// read-only copy (asked at a terminal; a script goes on read-only, as the transcript says); false
// when the person would rather not open it.
bool lock_for_opening(const std::wstring& file, DrawingFile& opened, bool& read_only) {
    read_only = false;
    std::string key = lock_key(file);
    opened.stamp = stamp_of(key);
    if (!opened.stamp.exists) return true;  // the read says what is wrong
    if (write_protected(key)) {
        acutPrintf(L"%s is write-protected.\n", file.c_str());
        read_only = true;
        return true;
    }
    AcApDocument* current = curDoc();
    if (current) {
        DrawingFile& now = drawing_file(current);
        if (now.lock && now.lock->drawing() == key) {  // opened again: the lock stays this host's
            opened.lock = std::move(now.lock);
            return true;
        }
    }
    LockAttempt attempt = try_lock(key);
    switch (attempt.outcome) {
    case LockAttempt::Outcome::taken: break;
    case LockAttempt::Outcome::taken_stale:
        acutPrintf(L"%s was left locked by %s, a host that is no longer running; the lock is taken over.\n",
                   file.c_str(), describe_holder(attempt.holder).c_str());
        break;
    case LockAttempt::Outcome::failed:
        acutPrintf(L"Warning: %s; other hosts are not told that the drawing is open.\n", attempt.error.c_str());
        break;
    case LockAttempt::Outcome::held: {
        std::wstring who = describe_holder(attempt.holder);
        acutPrintf(L"%s is open by %s.\n", file.c_str(), who.c_str());
        vorn::ed::InputSource* source = vorn::ed::input_source();
        if (source && source->interactive() && !yes_to(L"\nOpen it read-only? [Yes/No] <Yes>: ", true)) {
            acutPrintf(L"The drawing was not opened.\n");
            return false;
        }
        read_only = true;
        break;
    }
    }
    opened.lock = std::move(attempt.lock);
    return true;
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
    DrawingFile& file_state = drawing_file(doc);
    const std::string key = lock_key(target);
    const bool own_lock = file_state.lock && file_state.lock->drawing() == key;
    const bool own_file = same_file(target, dxf_name(doc->fileName()));
    LockHolder holder;
    const bool held = !own_lock && held_by_another(key, holder);
    if (doc->isReadOnly() && own_file) {
        // Still so when the host that had it open is gone: that host's work may be in the file now.
        fail(L"Cannot save " + target + L": " +
             (held ? L"it is open by " + describe_holder(holder) + L"; this copy is read-only"
                   : std::wstring(L"the drawing is read-only")) +
             L": save it under another name with saveas.");
        return false;
    }
    if (held) {
        // Writing under another host's open drawing would be undone by its next save, or undo ours.
        fail(L"Cannot save " + target + L": it is open by " + describe_holder(holder) + L".");
        return false;
    }
    // The save renames a new file over the old one, which a file's own permissions do not stop.
    if (write_protected(key)) {
        fail(L"Cannot save " + target + L": the file is write-protected.");
        return false;
    }
    if (ask && !may_replace(doc, target)) return false;
    if (own_file && file_state.stamp.exists) {
        FileStamp now = stamp_of(key);
        if (now.exists && !(now == file_state.stamp) &&
            !yes_to(L"\n" + target + L" was changed on disk since it was opened here. Replace it? [Yes/No] <No>: ", false)) {
            acutPrintf(L"The drawing was not saved.\n");
            return false;
        }
    }
    // The lock of a new name is taken before the file is written, so that a host saving to it at
    // the same moment is refused rather than both saying that they saved.
    std::unique_ptr<DrawingLock> new_lock;
    if (!own_lock) {
        LockAttempt attempt = try_lock(key);
        if (attempt.outcome == LockAttempt::Outcome::held) {
            fail(L"Cannot save " + target + L": it is open by " + describe_holder(attempt.holder) + L".");
            return false;
        }
        if (attempt.outcome == LockAttempt::Outcome::failed)
            acutPrintf(L"Warning: %s; other hosts are not told that the drawing is open.\n", attempt.error.c_str());
        new_lock = std::move(attempt.lock);
    }
    std::wstring windows = vorn::win::to_windows_path(vorn::win::to_native_path(std::wstring_view(target)));
    Acad::ErrorStatus es = Acad::eOk;
    {
        FileProgressMeter meter(L"Saving " + target);
        es = doc->database()->saveAs(windows.c_str());
        if (es == Acad::eOk) meter.done();
    }
    if (es != Acad::eOk && acedUsrBrk()) return false;  // stopped: the host says *Cancel*, the file is as it was
    if (es != Acad::eOk) {
        std::wstring why = vorn::db::last_file_error();
        fail(L"Cannot save " + target + L": " + (why.empty() ? std::wstring(L"the file cannot be written") : why) + L".");
        return false;
    }
    doc->setFileName(windows);
    if (new_lock) file_state.lock = std::move(new_lock);  // the old name's lock is let go
    doc->setReadOnly(false);  // saved under a name of its own
    file_state.stamp = stamp_of(key);
    file_state.from_file = true;
    mark_saved(doc);
    acutPrintf(L"Saved %s.\n", target.c_str());
    return true;
}

// Saves the current drawing under its name, asking for one when it never had a folder.
bool save_current() {
    AcApDocument* doc = curDoc();
    std::wstring name = doc ? doc->fileName() : L"";
    // A drawing opened by a name without a folder has a file all the same.
    if (doc && (drawing_file(doc).from_file || name.find_first_of(L"\\/") != std::wstring::npos))
        return save_to(name, false);
    std::wstring file;
    return ask_file(L"\nEnter file name: ", file) && save_to(file, true);
}

// A read-only drawing's changes are kept only under another name, which is asked for.
bool save_read_only_copy(const std::wstring& name) {
    acutPrintf(L"%s is read-only: save it under another name.\n", name.c_str());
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
    DrawingFile opened;
    opened.from_file = true;
    bool read_only = false;
    if (!lock_for_opening(file_read_for(file), opened, read_only)) return false;
    if (!open_drawing(file, read_only, error, opened)) {
        // The drawing that stays keeps its lock when it was its own file that could not be read again.
        if (opened.lock && curDoc() && !drawing_file(curDoc()).lock && !curDoc()->isReadOnly() &&
            same_file(vorn::win::from_utf8(opened.lock->drawing()), dxf_name(curDoc()->fileName())))
            drawing_file(curDoc()).lock = std::move(opened.lock);
        if (acedUsrBrk()) return false;  // stopped: the host says *Cancel*, the drawing stays
        fail(L"Cannot open " + file + L": " + error + L".");
        return false;
    }
    // The path as the person gave it, not the drawing's name in the Windows form.
    acutPrintf(read_only ? L"Opened %s read-only.\n" : L"Opened %s.\n", file.c_str());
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
            if (doc->isReadOnly() ? save_read_only_copy(name) : save_current()) return true;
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
