// A function of a library opened with dlopen, taken by name into a typed
// pointer; the encoders load their optional libraries this way.
#pragma once

#include <dlfcn.h>

namespace ruvo {

template <typename F>
bool TakeSymbol(void* lib, const char* name, F& fn)
{
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

}  // namespace ruvo
