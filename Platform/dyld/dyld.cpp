// The image list through dl_iterate_phdr, walked again at every call.
#include "mach-o/dyld.h"

#include <link.h>
#include <sys/auxv.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct CImage {
    const void* header;
    std::string name;  // as the loader knows it; empty for the program
};

int AddImage(dl_phdr_info* info, size_t, void* data)
{
    auto* images = static_cast<std::vector<CImage>*>(data);
    // The kernel's own image has no file.
    const uintptr_t kernelImage = getauxval(AT_SYSINFO_EHDR);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        // The segment that maps the start of the file maps the ELF header.
        if (segment.p_type == PT_LOAD && segment.p_offset == 0) {
            const uintptr_t header = info->dlpi_addr + segment.p_vaddr;
            if (header != kernelImage && (images->empty() || info->dlpi_name[0] != '\0'))
                images->push_back({reinterpret_cast<const void*>(header), info->dlpi_name});
            break;
        }
    }
    return 0;
}

std::vector<CImage> LoadedImages()
{
    std::vector<CImage> images;
    dl_iterate_phdr(AddImage, &images);
    return images;
}

// The real path of an image's file, kept for the life of the process, as the
// caller keeps the name it was given.
const char* KeptName(const std::string& loaderName, bool isProgram)
{
    static std::mutex& lock = *new std::mutex;
    static std::set<std::string>& names = *new std::set<std::string>;
    char resolved[PATH_MAX];
    const char* file = isProgram ? "/proc/self/exe" : loaderName.c_str();
    const std::string name = realpath(file, resolved) != nullptr ? resolved : loaderName;
    std::lock_guard<std::mutex> guard(lock);
    return names.insert(name).first->c_str();
}

}  // namespace

uint32_t _dyld_image_count(void)
{
    return static_cast<uint32_t>(LoadedImages().size());
}

const struct mach_header* _dyld_get_image_header(uint32_t imageIndex)
{
    const std::vector<CImage> images = LoadedImages();
    return imageIndex < images.size() ? static_cast<const mach_header*>(images[imageIndex].header) : nullptr;
}

const char* _dyld_get_image_name(uint32_t imageIndex)
{
    const std::vector<CImage> images = LoadedImages();
    if (imageIndex >= images.size())
        return nullptr;
    return KeptName(images[imageIndex].name, imageIndex == 0);
}
