// One QApplication per test program (offscreen: the test main sets
// QT_QPA_PLATFORM).
#pragma once

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/Form.h"

namespace ruvo::test {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "ruvo_utils_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every static of the test program.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop until the condition holds; false after the time-out.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// The utilities program's own program folder in dir (the languages of the
// build, no plug-ins), an empty "RUVO_U.INI" and English texts.
inline void UseUtilsProgramFolder(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    App();
    InstallLanguageHooks();
    fs::create_directories(dir / "Langs");
    fs::create_directories(dir / "Plugins");
    for (const char* lang : {"English.lng", "Russian.lng"})
        fs::copy_file(fs::path(RUVO_PROGRAM_DIR) / "Langs" / lang, dir / "Langs" / lang);
    ResetConfigState();
    SetConfigFileBaseName(u"RUVO_U.INI");
    fs::remove(WideToUtf8(PerUserConfigFolder()) + "RUVO_U.INI");
    SetProgramFolder(Utf8ToWide(dir.string()));
    SetLanguage(u"English.lng", false);
}

inline void LeaveUtilsProgramFolder()
{
    FreeLanguage();
    ResetConfigState();
    SetConfigFileBaseName({});
    SetProgramFolder({});
}

}  // namespace ruvo::test
