/*
 * Finds a function by name in the first listed library that has it, keeping opened handles in a
 * map that threads share under a mutex.
 */
#include "LazyLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace ruvo::audio {

void* LazySymbol(const char* name, std::initializer_list<const char*> libraries)
{
    static std::mutex mutex;
    static std::map<std::string, void*> opened;
    for (const char* library : libraries) {
        void* handle = nullptr;
        {
            std::lock_guard lock(mutex);
            void*& slot = opened[library];
            // A failed open leaves the slot null, so a later lookup tries the library again.
            if (!slot) slot = dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            handle = slot;
        }
        if (!handle) continue;
        if (void* f = dlsym(handle, name)) return f;
    }
    std::fprintf(stderr, "ruvo: the function %s of %s is missing (is the library installed?)\n", name,
                 libraries.size() ? *libraries.begin() : "?");
    std::abort();
}

}  // namespace ruvo::audio
