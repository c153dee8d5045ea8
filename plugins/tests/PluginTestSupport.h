// Shared by the plug-in tests: a fresh plug-ins folder holding copies of the
// test plug-ins under the names a test chooses.
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "ruvo/common/Unicode.h"
#include "ruvo/common/WideString.h"
#include "ruvo/testsupport.h"
#include "plugins/sine_stats.h"

namespace ruvo::test {

inline std::filesystem::path TestPlugin(const std::string& name)
{
    return std::filesystem::path(RUVO_TEST_PLUGIN_DIR) / (name + ".so");
}

class PluginFolder {
public:
    // Copies test plug-in `plugin` into the folder as `as` (default: its own
    // name). A copy under another path is a library of its own for dlopen.
    std::filesystem::path Add(const std::string& plugin, std::string as = {})
    {
        if (as.empty()) as = plugin + ".so";
        const auto to = dir_ / as;
        std::filesystem::copy_file(TestPlugin(plugin), to, std::filesystem::copy_options::overwrite_existing);
        return to;
    }
    WideString Folder() const { return Utf8ToWide(dir_.path().string() + "/"); }
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& n) const { return dir_ / n; }

private:
    TempDir dir_;
};

inline WideString W(const std::string& s)
{
    return Utf8ToWide(s);
}
inline WideString W(const std::filesystem::path& p)
{
    return Utf8ToWide(p.string());
}

// True while the library at path is mapped in the process (asked without
// loading it).
inline bool LibraryLoaded(const std::filesystem::path& path)
{
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    dlclose(h);
    return true;
}

template <typename T>
T* PluginExport(void* module, const char* name)
{
    return reinterpret_cast<T*>(dlsym(module, name));
}

}  // namespace ruvo::test
