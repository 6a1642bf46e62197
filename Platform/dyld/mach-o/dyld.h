// The loaded images of the process, in load order: image 0 is the program,
// then the shared objects and bundles it loaded. An image's header is the
// address of its ELF header, which is what dladdr gives as dli_fbase for any
// address inside the image, so code finds its own image by comparing the two.
// Names are the images' real paths (every link resolved) and stay valid for
// the life of the process. An index out of range gives null.
#pragma once

#include <cstdint>

#define DYLD_EXPORT extern "C" __attribute__((visibility("default")))

struct mach_header;

DYLD_EXPORT uint32_t _dyld_image_count(void);
DYLD_EXPORT const struct mach_header* _dyld_get_image_header(uint32_t imageIndex);
DYLD_EXPORT const char* _dyld_get_image_name(uint32_t imageIndex);
