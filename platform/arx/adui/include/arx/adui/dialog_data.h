// The host's store of dialog data: remembered values per dialog, kept across runs in the user's
// registry hive under the product's root key ("<root>\Dialogs\<dialog name>").
#pragma once

#include <mfc/text.h>

namespace vorn::adui {

// The product's registry root key that dialogs use unless they set one of their own.
VORN_API CString product_root_key();
VORN_API void set_product_root_key(const CString& key);

// A remembered value; false (value untouched) when none is stored.
VORN_API bool read_dialog_value(const CString& root, const CString& dialog, const CString& name, CString& value);
// Stores a value; false when the store cannot be written (the host is told on the transcript).
VORN_API bool write_dialog_value(const CString& root, const CString& dialog, const CString& name, const CString& value);

}  // namespace vorn::adui
