/*
 * Checks how start-up treats the command line: which words count as switches, what a switch sets
 * off, and whether the process goes on or ends. The fixture tests install arguments with SetArgs,
 * call HandleCommandLineSwitches, and compare its result with what the association hook and the
 * message list recorded. The arguments outlive a single call, so they are set anew before each one
 * and reset after every fixture test.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "ruvo/common/StartUp.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// argv borrows the characters of args, so these pointers hold only while this call runs.
void SetArgs(const std::vector<std::string>& args)
{
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    SetCommandLineArgs(static_cast<int>(argv.size()), argv.data());
}

TEST(Switches, OnlyTheThreeNamesAreSwitches)
{
    // Matching ignores case but needs the whole word: "/ACPY" counts, "/acpy2" does not.
    const struct {
        const char16_t* arg;
        TRuvoSwitch kind;
    } cases[] = {
        {u"/acpy", TRuvoSwitch::PortableCopy},
        {u"/ACPY", TRuvoSwitch::PortableCopy},
        {u"/REG=R", TRuvoSwitch::Register},
        {u"/reg=r", TRuvoSwitch::Register},
        {u"/Reg=U", TRuvoSwitch::Unregister},
        // Absolute paths and anything else are files or addresses.
        {u"/home/x.mp3", TRuvoSwitch::None},
        {u"/acpy2", TRuvoSwitch::None},
        {u"/REG=X", TRuvoSwitch::None},
        {u"/", TRuvoSwitch::None},
        {u"http://127.0.0.1:8000/stream", TRuvoSwitch::None},
        {u"acpy", TRuvoSwitch::None},
        {u"", TRuvoSwitch::None},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifySwitch(c.arg), c.kind) << WideToUtf8(c.arg);
}

class StartUpTest : public ConfigTest {
protected:
    void TearDown() override
    {
        // Without this reset, the switch a test set last would still be in place for the next one.
        SetArgs({"test"});
        ConfigTest::TearDown();
    }
};

TEST_F(StartUpTest, SwitchesEndTheProcessAndFilesStartIt)
{
    std::vector<AssociationAction> calls;
    SetAssociationHook([&](AssociationAction a, const TWideStrArr& types) {
        EXPECT_TRUE(types.empty());
        calls.push_back(a);
    });
    // A switch counts only directly after the program name: behind "/tmp/a.mp3" the same "/REG=R"
    // sets off nothing. Words after a leading switch change nothing.
    const struct {
        std::vector<std::string> args;
        TStartUpResult result;
        std::vector<AssociationAction> calls;
    } cases[] = {
        {{"cRuvo"}, TStartUpResult::Continue, {}},
        {{"cRuvo", "/home/me/x.mp3"}, TStartUpResult::Continue, {}},
        {{"cRuvo", "/tmp/a.mp3", "/REG=R"}, TStartUpResult::Continue, {}},
        {{"cRuvo", "/REG=R"}, TStartUpResult::Exit, {AssociationAction::Register}},
        {{"cRuvo", "/reg=u", "ignored"}, TStartUpResult::Exit, {AssociationAction::Unregister}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        calls.clear();
        SetArgs(c.args);
        EXPECT_EQ(HandleCommandLineSwitches(), c.result);
        EXPECT_EQ(calls, c.calls);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(StartUpTest, NothingIsRegisteredInPortableMode)
{
    WriteModeFile("[Autorun]\nActive=1\n");
    bool called = false;
    SetAssociationHook([&](AssociationAction, const TWideStrArr&) { called = true; });
    SetArgs({"cRuvo", "/REG=R"});
    // The switch still ends the process in portable mode; only the association call is left out.
    EXPECT_EQ(HandleCommandLineSwitches(), TStartUpResult::Exit);
    EXPECT_FALSE(called);
}

TEST_F(StartUpTest, PortableCopyToAnInvalidTargetCopiesNothing)
{
    TempDir other;
    WriteText(other / "file.txt", "x");
    WriteText(program() / "cRuvo", "program");
    // The bad targets are: none given, a folder that does not exist, a plain file, and the
    // program's own folder.
    const std::vector<std::vector<std::string>> cases = {
        {"cRuvo", "/acpy"},
        {"cRuvo", "/acpy", (other / "missing").string()},
        {"cRuvo", "/ACPY", (other / "file.txt").string()},
        {"cRuvo", "/acpy", program().string()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        // Cleared per row, or the count of one would fail from the second row on.
        messages.clear();
        SetArgs(args);
        EXPECT_EQ(HandleCommandLineSwitches(), TStartUpResult::Exit);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Output directory is invalid");
        EXPECT_EQ(messages[0].caption, "Ruvo Autorun");
        EXPECT_EQ(messages[0].kind, MessageKind::Error);
    }
    // A refused copy must leave no trace, neither beside the program nor by creating the missing
    // target.
    EXPECT_FALSE(fs::exists(program() / "Data"));
    EXPECT_FALSE(fs::exists(other / "missing"));
}

}  // namespace
}  // namespace ruvo::test
