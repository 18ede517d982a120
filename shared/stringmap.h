// CStringMap: the ordered text-to-text map of attribute values, code maps and bill-of-materials rows.
#pragma once

#include <mfc/text.h>

#include <map>

// Keys compare exactly (ordinal, case-sensitive).
using CStringMap = std::map<CString, CString>;
