// Reading VornCore's records.
#include "vornfiling.h"

#include <arx/db/ads.h>

namespace vorn::core {

Acad::ErrorStatus readText(AcDbDwgFiler* filer, std::wstring& text) {
    ACHAR* s = nullptr;
    Acad::ErrorStatus es = filer->readString(&s);
    // The filer allocates the string, so it is copied and then freed with acdbFree; null reads as
    // empty. The read's own error wins over the filer status.
    text = s ? s : L"";
    if (s) acdbFree(s);
    return es != Acad::eOk ? es : filer->filerStatus();
}

}  // namespace vorn::core
