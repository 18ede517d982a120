// The drawings the host keeps open, and the module messages around each drawing's life.
#pragma once

#include "drawing_lock.h"

#include <arx/ed/document.h>

#include <win/types.h>

#include <string>

namespace vorn::host {

// A new drawing ("Drawing1.dwg") becomes the open one; every loaded module hears kLoadDwgMsg.
void open_first_drawing();
// The current drawing closes (kUnloadDwgMsg) and the new one takes its place (kLoadDwgMsg).
bool new_drawing();
// What the host knows of an open drawing's file: the lock it holds on it (none when the drawing is
// read-only or no lock could be made) and the file as it was read or last saved. Whether the drawing
// is read-only is its document's (AcApDocument::isReadOnly), which the modules ask too.
struct DrawingFile {
    bool from_file = false;  // opened from a file or saved to one (a new drawing has none)
    std::unique_ptr<DrawingLock> lock;
    FileStamp stamp;
};
// Reads the file (a native or a Windows path) into a new drawing, read-only or not, that takes the
// current one's place with what is known of its file; false with the reason when it cannot be read
// (the current drawing stays, and so does `file`).
bool open_drawing(const std::wstring& path, bool read_only, std::wstring& error, DrawingFile& file);
// The file state of the drawing (never null for an open drawing).
DrawingFile& drawing_file(AcApDocument* doc);
// Closes every drawing, telling every loaded module (kUnloadDwgMsg).
void close_all_drawings();
// For a module loaded or about to be unloaded while drawings are open.
void send_load_drawing_messages(HMODULE module);
void send_unload_drawing_messages(HMODULE module);

// Undo groups of the current drawing: one per command.
void begin_command_undo();
// True when the command changed the drawing (its group holds something).
bool end_command_undo();
bool undo_last_command();
// Whether the drawing changed since it was opened or last saved (by the commands' undo groups), and
// the note that its file now holds its state.
bool has_unsaved_changes(AcApDocument* doc);
void mark_saved(AcApDocument* doc);

// VIEWSIZE follows the drawing's extents (the view is zoomed to them).
void fit_view_to_extents();

}  // namespace vorn::host
