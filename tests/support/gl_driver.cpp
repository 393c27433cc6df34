/*
 * Finds Mesa's software GL driver from the folder of the loaded C library. It either names the
 * driver for a child's LD_PRELOAD, behind a shared sanitizer runtime when one is loaded, or
 * dlopens it here with RTLD_NODELETE so it is never unloaded.
 */
#include "support/gl_driver.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>

namespace {

struct Search {
  const char* name;
  std::string path;
};

// The path of a library loaded in this process whose file name starts with
// `name`, or empty.
std::string LoadedLibrary(const char* name) {
  Search search{name, ""};
  // The callback runs once per loaded object and returns 1 to stop at the first match. The
  // comparison is a prefix test on the file name, so "libc.so" matches libc.so.6. The main
  // program's empty name is skipped.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const char* path = info->dlpi_name;
        if (!path || !*path) return 0;
        const char* file = std::strrchr(path, '/');
        file = file ? file + 1 : path;
        if (std::strncmp(file, s->name, std::strlen(s->name)) == 0) {
          s->path = path;
          return 1;
        }
        return 0;
      },
      &search);
  return search.path;
}

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

std::string SoftwareGlDriverPath() {
  // Next to the C library, as Debian and most others lay out Mesa:
  // /lib/<arch>/libc.so.6 -> /usr/lib/<arch>/dri/swrast_dri.so.
  const std::string libc = LoadedLibrary("libc.so");
  std::string arch = libc.empty() ? "" : Folder(libc);
  // Strips a leading /usr so both layouts are tried. For example, /usr/lib/x86_64-linux-gnu
  // becomes /lib/x86_64-linux-gnu, and the first candidate is then
  // /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so.
  if (arch.rfind("/usr/", 0) == 0) arch = arch.substr(4);
  for (const std::string& candidate :
       {"/usr" + arch + "/dri/swrast_dri.so", arch + "/dri/swrast_dri.so",
        std::string("/usr/lib64/dri/swrast_dri.so"), std::string("/usr/lib/dri/swrast_dri.so")}) {
    if (!arch.empty() && access(candidate.c_str(), R_OK) == 0) return candidate;
  }
  return "";
}

std::string PreloadKeepingGlDriver() {
  const std::string driver = SoftwareGlDriverPath();
  if (driver.empty()) return "";
  const std::string asan = LoadedLibrary("libasan.so");
  return asan.empty() ? driver : asan + " " + driver;
}

void KeepGlDriverLoaded() {
  const std::string driver = SoftwareGlDriverPath();
  if (!driver.empty()) dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
