// A fresh program folder and configuration home for each test, and a
// message hook that records what would have been shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"

namespace ruvo::test {

// Holds the texts as UTF-8, so tests can compare them with plain literals.
struct ShownMessage {
    std::string text, caption;
    MessageKind kind;
};

class ConfigTest : public ::testing::Test {
protected:
    // Creates the program folder and configuration home but neither perUserFolder nor
    // sharedFolder, so tests can tell from their existence whether the program wrote there.
    void SetUp() override
    {
        std::filesystem::create_directories(program());
        std::filesystem::create_directories(configHome());
        setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
        ResetConfigState();
        SetProgramFolder(Utf8ToWide(program().string()));
        // The hook captures this, so it must not outlive the fixture; TearDown replaces it with an
        // empty one. Answering Ok at once keeps tests from waiting for a user.
        SetMessageBoxHook([this](const WideString& text, const WideString& caption, MessageKind kind) {
            messages.push_back({WideToUtf8(text), WideToUtf8(caption), kind});
            return MessageResult::Ok;
        });
    }
    // Clears state that is global to the process, as the next test in the same run would otherwise
    // inherit hooks and folders.
    void TearDown() override
    {
        ResetConfigState();
        SetLanguageChoiceHook({});
        SetWizardHook({});
        SetAssociationHook({});
        SetMessageBoxHook({});
        SetProgramFolder({});
        setenv("XDG_CONFIG_HOME", (TestHome() / "config").c_str(), 1);
    }

    std::filesystem::path program() const { return dir_.path() / "prog"; }
    std::filesystem::path configHome() const { return dir_.path() / "xdg"; }
    std::filesystem::path perUserFolder() const { return configHome() / "ruvo"; }
    std::filesystem::path sharedFolder() const { return program() / "Data" / "AllUsers"; }

    // Writes the mode file as the program does (UTF-16 INI).
    void WriteModeFile(const std::string& text)
    {
        // SetUp does not create this folder, and some tests delete it between rows.
        std::filesystem::create_directories(program() / "Data");
        TRuvoIniFileW ini;
        TRuvoMemoryStream in(text.data(), text.size());
        ini.LoadFromStream(in);
        // Set after the content is parsed from memory, so that UpdateFile writes it to the path
        // that ModeFileName derives from the program folder.
        ini.FileName = ModeFileName();
        // A failed assertion leaves this helper but not the calling test, which carries on.
        ASSERT_TRUE(ini.UpdateFile());
    }

    static std::string Narrow(const WideString& text) { return WideToUtf8(text); }

    std::vector<ShownMessage> messages;

private:
    TempDir dir_;
};

}  // namespace ruvo::test
