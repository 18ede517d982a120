// The user's break while a drawing is read or saved.
#pragma once

#include <arx/rx/types.h>

namespace vorn::db {

// Asked every few thousand records while a drawing is read or written (on the calling thread);
// true stops the work: the read fails and leaves the database as it was (eDxfReadAborted), the save
// fails and leaves the file as it was (eFileSystemErr), each saying so in last_file_error(). The
// host answers with its user's break; null (the default) never stops.
VORN_API void set_file_break(bool (*asks)());

// Told at each look for the user's break how far the read or save has come, from 0 to 100: a read by
// the bytes of the file taken, a save by the entities written. A drawing too small for a look is
// never told; the one told shows the progress and ends it when the read or save returns. Null (the
// default) tells nobody.
VORN_API void set_file_progress(void (*shows)(int percent));

}  // namespace vorn::db
