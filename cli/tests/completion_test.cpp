// The shell completions and the manual page the build makes from the option
// table: bash completes commands, options and files; zsh's script loads in
// its completion system; the manual lists every command.
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "Commands.h"

namespace ruvo::test {
namespace {

const std::string kDocs = RUVO_DOCS_DIR;

// What bash offers for the words of a command line (the last one being
// completed).
std::string BashCompletes(const std::string& line)
{
    std::string out;
    Run("bash -c " + ShellQuote("source " + ShellQuote(kDocs + "/bash-completion/completions/ruvo") +
                                "; COMP_WORDS=(" + line +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); _ruvo; "
                                "printf '%s\\n' \"${COMPREPLY[@]}\""),
        &out);
    return out;
}

TEST(Completion, BashCompletesCommandsAndOptions)
{
    EXPECT_EQ(BashCompletes("ruvo inf"), "info\n");
    EXPECT_EQ(BashCompletes("ruvo info --js"), "--json\n");
    EXPECT_EQ(BashCompletes("ruvo playlist c"), "cat\nconvert\n");
    EXPECT_NE(BashCompletes("ruvo play --sp").find("--speed"), std::string::npos);
    TempDir dir;
    WriteText(dir / "song.wav", "");
    EXPECT_EQ(BashCompletes("ruvo info " + ShellQuote((dir / "so").string())),
              (dir / "song.wav").string() + "\n");
}

TEST(Completion, ZshLoadsTheScriptAndTheManualListsEveryCommand)
{
    if (!HaveTool("zsh")) GTEST_SKIP() << "no zsh";
    TempDir home;
    const std::string script = "fpath=(" + ShellQuote(kDocs + "/zsh/site-functions") +
                               " $fpath); autoload -Uz compinit; compinit -u -d " +
                               ShellQuote((home / "zcompdump").string()) + "; print -r -- ${_comps[ruvo]}";
    std::string out;
    EXPECT_EQ(test::Run("zsh -f -c " + ShellQuote(script), &out), 0);
    EXPECT_EQ(out, "_ruvo\n");
    EXPECT_EQ(test::Run("zsh -n " + ShellQuote(kDocs + "/zsh/site-functions/_ruvo")), 0);

    const std::string man = ReadText(kDocs + "/man/man1/ruvo.1");
    for (const cli::Command& c : cli::AllCommands())
        EXPECT_NE(man.find(std::string(".SS ruvo ") + c.name + " "), std::string::npos) << c.name;
}

}  // namespace
}  // namespace ruvo::test
