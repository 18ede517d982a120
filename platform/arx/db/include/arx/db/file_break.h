// The user's break while a drawing is read or saved.
#pragma once

#include <arx/rx/types.h>

namespace vorn::db {

// Asked every few thousand records while a drawing is read or written (on the calling thread);
// true stops the work: the read fails and leaves the database as it was (eDxfReadAborted), the save
// fails and leaves the file as it was (eFileSystemErr), each saying so in last_file_error(). The
// host answers with its user's break; null (the default) never stops.
VORN_API void set_file_break(bool (*asks)());

}  // namespace vorn::db
