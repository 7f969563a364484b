// The library's attach routine: keeps the module handle for every reason it
// is called with (resources are loaded from this module) and succeeds.
#include <windows.h>

#include "platform/platform.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    platform::set_module_handle(instance);
    return TRUE;
}
