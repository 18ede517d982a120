// Mends built-in entity records whose groups stand before their subclass markers or under none.
#pragma once

#include "internal.h"

#include <string>
#include <vector>

namespace vorn::db {

// Rebuilds the body of a record of kind `type` (LINE, ARC, ...) with the kind's subclass markers
// when it has some markers but groups before the first one or a marker missing: each group goes
// under the subclass its code belongs to, groups of codes no subclass claims stay in (or join)
// the kind's own. True when the body was rebuilt; records without markers, of other kinds or with
// markers the kind does not have are left as they are.
bool place_groups_by_code(const std::wstring& type, std::vector<Tag>& body);

}  // namespace vorn::db
