// setlocale with the Windows locale names the system uses.
#include <clocale>
#include <cstring>

#include <win/types.h>

// The declaration carries VORN_API so that the definition below is exported.
extern "C" VORN_API char* vorn_setlocale(int category, const char* locale);

extern "C" char* vorn_setlocale(int category, const char* locale) {
    if (!locale) return std::setlocale(category, nullptr);
    // These names set LC_CTYPE to UTF-8, falling back to "C" where that locale is missing.
    if (std::strcmp(locale, ".ACP") == 0 || std::strcmp(locale, ".OCP") == 0) {
        if (category == LC_ALL || category == LC_CTYPE) {
            if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C");
        }
        // Numbers stay '.'-decimal whatever was asked.
        std::setlocale(LC_NUMERIC, "C");
        return std::setlocale(category, nullptr);
    }
    // A request for LC_NUMERIC, "ENU" or "English" never reaches setlocale with that name; at most
    // it pins LC_NUMERIC to "C".
    if (category == LC_NUMERIC || std::strcmp(locale, "ENU") == 0 || std::strcmp(locale, "English") == 0) {
        if (category == LC_ALL || category == LC_NUMERIC) std::setlocale(LC_NUMERIC, "C");
        return std::setlocale(category, nullptr);
    }
    char* result = std::setlocale(category, locale);
    // LC_NUMERIC is reset even when the call failed; result is then null.
    std::setlocale(LC_NUMERIC, "C");
    return result;
}
