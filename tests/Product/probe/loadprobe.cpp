// A program that loads code files as a host loads plug-ins, in a process that
// has no platform library of its own, and says which platform library they
// brought in:
//
//     loadprobe FILE...
//
// Loads each file (dlopen, every symbol bound now, local symbols) and prints
// "loaded FILE" or "failed FILE: reason", then "platform PATH" for each
// platform library the process holds. Exit status 0 when every file loaded.
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>

namespace {

int PrintPlatformLibrary(dl_phdr_info* info, size_t, void*)
{
    const char* slash = std::strrchr(info->dlpi_name, '/');
    if (slash != nullptr && std::strcmp(slash + 1, "libQuellixPlatform.so") == 0)
        std::printf("platform %s\n", info->dlpi_name);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        if (dlopen(argv[i], RTLD_NOW | RTLD_LOCAL) != nullptr) {
            std::printf("loaded %s\n", argv[i]);
        } else {
            std::printf("failed %s: %s\n", argv[i], dlerror());
            status = 1;
        }
    }
    dl_iterate_phdr(PrintPlatformLibrary, nullptr);
    return status;
}
