// What the simulator needs of the operating system: where its own module
// lies (the world file sits beside it), reading that file, and keeping the
// module loaded while its event thread may run.
#ifndef GW_SIMULATOR_MODULE_FILE_H
#define GW_SIMULATOR_MODULE_FILE_H

#include <string>

namespace nmsim {

// Directory of the library module, ending in a separator; empty when unknown.
std::string module_directory();
// The whole file; false when it does not exist or cannot be read.
bool read_file(const std::string &path, std::string &out);
// Keeps the module mapped until the process ends, even when the plug-in
// unloads it: the library's state and thread outlive a dlclose/FreeLibrary.
void pin_module();

} // namespace nmsim

#endif
