#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ruvo/testsupport.h"

namespace fs = std::filesystem;

namespace ruvo::test {
namespace {
fs::path g_home;
}

const fs::path& TestHome()
{
    return g_home;
}

void SetUpTestHome()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ruvo-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    g_home = pattern;
    const fs::path runtime = g_home / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    for (auto sub : {"config", "data", "cache", "state"}) fs::create_directories(g_home / sub);
    setenv("HOME", g_home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (g_home / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (g_home / "state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("RUVO_AUDIO_DEVICE", "null", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The desktop layer refuses to power off, log off or hibernate.
    setenv("RUVO_NO_SHUTDOWN", "1", 1);
    // Disc names never come from the real MusicBrainz: tests that want it
    // name a server of their own.
    setenv("RUVO_MUSICBRAINZ_SERVER", "", 1);
    unsetenv("http_proxy");
    unsetenv("https_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("HTTPS_PROXY");
    // The desktop services chosen by session type are the same wherever
    // the tests run.
    unsetenv("XDG_SESSION_TYPE");
}

}  // namespace ruvo::test

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    ruvo::test::SetUpTestHome();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (!std::getenv("RUVO_KEEP_TEST_HOME")) fs::remove_all(ruvo::test::TestHome(), ec);
    return rc;
}
