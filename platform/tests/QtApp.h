// One QApplication per test program (offscreen: the test main sets
// QT_QPA_PLATFORM), and a language of the test's own.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"

namespace ruvo::test {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "ruvo_platform_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every static of the test program.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Writes Langs/Test.lng (UTF-16 LE with byte-order mark) under a program
// folder of its own and makes it the active language.
class TestLanguage {
public:
    explicit TestLanguage(const std::string& utf8Text)
    {
        App();
        ResetConfigState();
        std::filesystem::create_directories(dir_.path() / "Langs");
        SetProgramFolder(Utf8ToWide(dir_.path().string()));
        Write(utf8Text);
        SetLanguage(u"Test.lng", false);
    }
    ~TestLanguage()
    {
        SetLanguageChangedHook({});
        FreeLanguage();
        ResetConfigState();
        SetProgramFolder({});
    }
    void Write(const std::string& utf8Text) const
    {
        WriteBytes(dir_.path() / "Langs" / "Test.lng", Utf16Bytes(Utf8ToWide(utf8Text)));
    }

private:
    TempDir dir_;
};

}  // namespace ruvo::test
