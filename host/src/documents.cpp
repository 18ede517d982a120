// Open drawings, their module messages, undo groups and the view.
#include "documents.h"
#include "file_progress.h"

#include <arx/ed/selection.h>
#include <arx/ed/sysvar.h>
#include <arx/rx/dynamic_linker.h>

#include <arx/db/database.h>
#include <arx/db/undo.h>
#include <arx/db/open.h>

#include <win/path.h>

#include <map>
#include <memory>

namespace vorn::host {
namespace {

std::map<AcApDocument*, std::unique_ptr<vorn::db::UndoRecorder>> g_undo;

// Which state of each drawing its file holds: every command that changed the drawing gets a number
// of its own, undo takes the last one back, and a drawing has unsaved changes when the last number
// is not the one it had when it was opened or saved.
struct Changes {
    std::vector<unsigned> commands;
    unsigned saved = 0;  // the last command's number at the save (0: none)
    int groupsBefore = 0;
    unsigned last() const { return commands.empty() ? 0 : commands.back(); }
};
std::map<AcApDocument*, Changes> g_changes;
std::map<AcApDocument*, DrawingFile> g_files;
unsigned g_nextCommand = 0;

vorn::db::UndoRecorder* undo_of(AcApDocument* doc) {
    auto it = g_undo.find(doc);
    return it == g_undo.end() ? nullptr : it->second.get();
}

// Each module hears of the drawing while it is current.
void tell_all(AcApDocument* doc, AcRx::AppMsgCode msg) {
    acDocManager->setCurDocument(doc);
    vorn::rx::broadcast(msg, doc);
}

AcApDocument* add(AcDbDatabase* db, const std::wstring& name, bool read_only = false) {
    AcApDocument* doc = acDocManager->addDocument(db, name);
    // Known before the modules hear of the drawing, as they may ask.
    doc->setReadOnly(read_only);
    g_undo[doc] = std::make_unique<vorn::db::UndoRecorder>(db);
    fit_view_to_extents();
    tell_all(doc, AcRx::kLoadDwgMsg);
    return doc;
}

void close(AcApDocument* doc) {
    tell_all(doc, AcRx::kUnloadDwgMsg);
    g_undo.erase(doc);
    g_changes.erase(doc);
    // The lock goes with the drawing: others may open it for writing now.
    g_files.erase(doc);
    acDocManager->closeDocument(doc);
}

}  // namespace

void open_first_drawing() { add(new AcDbDatabase(true), L"Drawing1.dwg"); }

bool new_drawing() {
    if (AcApDocument* old = curDoc()) close(old);
    add(new AcDbDatabase(true), L"Drawing1.dwg");
    return true;
}

bool open_drawing(const std::wstring& path, bool read_only, std::wstring& error, DrawingFile& file) {
    std::wstring windows = vorn::win::to_windows_path(vorn::win::to_native_path(std::wstring_view(path)));
    auto* db = new AcDbDatabase(false);
    Acad::ErrorStatus es = Acad::eOk;
    {
        FileProgressMeter meter(L"Opening " + path);
        es = db->readDwgFile(windows.c_str());
        if (es == Acad::eOk) meter.done();
    }
    if (es != Acad::eOk) {
        error = vorn::db::last_file_error();
        if (error.empty()) error = es == Acad::eFileNotFound ? L"file not found" : L"the drawing cannot be read";
        delete db;
        return false;
    }
    if (AcApDocument* old = curDoc()) close(old);
    g_files[add(db, windows, read_only)] = std::move(file);
    return true;
}

DrawingFile& drawing_file(AcApDocument* doc) { return g_files[doc]; }

void close_all_drawings() {
    while (acDocManager->documentCount() > 0) close(acDocManager->documents().back());
}

void send_load_drawing_messages(HMODULE module) {
    AcApDocument* current = curDoc();
    for (AcApDocument* doc : std::vector(acDocManager->documents())) {
        acDocManager->setCurDocument(doc);
        vorn::rx::send_message(module, AcRx::kLoadDwgMsg, doc);
    }
    if (current) acDocManager->setCurDocument(current);
}

void send_unload_drawing_messages(HMODULE module) {
    AcApDocument* current = curDoc();
    for (AcApDocument* doc : std::vector(acDocManager->documents())) {
        acDocManager->setCurDocument(doc);
        vorn::rx::send_message(module, AcRx::kUnloadDwgMsg, doc);
    }
    if (current) acDocManager->setCurDocument(current);
}

void begin_command_undo() {
    if (auto* u = undo_of(curDoc())) {
        g_changes[curDoc()].groupsBefore = u->groupCount();
        u->beginCommand();
    }
}

bool end_command_undo() {
    auto* u = undo_of(curDoc());
    if (!u) return false;
    u->endCommand();
    Changes& c = g_changes[curDoc()];
    if (u->groupCount() <= c.groupsBefore) return false;
    c.commands.push_back(++g_nextCommand);
    return true;
}

bool undo_last_command() {
    auto* u = undo_of(curDoc());
    if (!u || !u->undoLast()) return false;
    Changes& c = g_changes[curDoc()];
    if (!c.commands.empty()) c.commands.pop_back();
    return true;
}

void mark_saved(AcApDocument* doc) {
    Changes& c = g_changes[doc];
    c.saved = c.last();
}

bool has_unsaved_changes(AcApDocument* doc) {
    auto it = g_changes.find(doc);
    return it != g_changes.end() && it->second.last() != it->second.saved;
}

void fit_view_to_extents() {
    // A fill of thousands of references to a few blocks draws those blocks once.
    AcGePoint3d min, max;
    double size = 1000.0, center[3] = {0, 0, 0};
    if (vorn::db::drawn_extents(vorn::ed::model_space_entities(), min, max)) {
        size = std::max({max.y - min.y, (max.x - min.x) * 0.75, 1.0}) * 1.1;
        center[0] = (min.x + max.x) / 2;
        center[1] = (min.y + max.y) / 2;
    }
    vorn::ed::set_sysvar_real(L"VIEWSIZE", size);
    vorn::ed::set_sysvar_point(L"VIEWCTR", center);
}

}  // namespace vorn::host
