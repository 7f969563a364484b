// Locale data from Win32.
#include "platform/locale_data.h"

#include <windows.h>

#include <cstdlib>

namespace platform {

int locale_ansi_codepage(unsigned lcid) {
    char buffer[20] = {};
    // The code page arrives as decimal text, such as "1252", which atoi turns into the number; a
    // failed query returns 0 before that.
    if (GetLocaleInfoA(static_cast<LCID>(lcid), LOCALE_IDEFAULTANSICODEPAGE, buffer,
                       static_cast<int>(sizeof buffer)) <= 0)
        return 0;
    buffer[sizeof buffer - 1] = '\0';
    return std::atoi(buffer);
}

} // namespace platform
