// Files written whole or not at all: a plot, a list saved from a dialog.
#pragma once

#include <win/types.h>

#include <functional>
#include <string>

namespace vorn::win {

// Has `write` write the file's content to a temporary file beside `path` (".NAME.vornsave-PID-XXXXXX",
// the pattern a drawing's save uses, whose leftovers of a killed process a later save or open there
// removes), then syncs it and renames it over `path`: a failed write leaves the old file as it was and
// no partial one. The new file gets the mode the umask leaves of rw-rw-rw-. False, with the reason
// in `error`, when the temporary could not be made, `write` failed, or the file could not be
// completed (a full disk, a file-size limit).
VORN_API bool write_whole_file(const std::string& path, const std::function<bool(const std::string& temporary)>& write,
                               std::string& error);

}  // namespace vorn::win
