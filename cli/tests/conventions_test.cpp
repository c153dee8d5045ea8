// The conventions every ruvo command keeps, checked over the command table so
// a new command is covered as soon as it is listed: --help on standard output
// with status 0, usage errors on standard error with status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Commands.h"
#include "CliTestSupport.h"

namespace ruvo::test {
namespace {

TEST(CliConventions, EveryCommandAndSubcommandAnswersHelp)
{
    for (const cli::Command& c : cli::AllCommands()) {
        for (const char* help : {"--help", "-h"}) {
            const Result r = RunRuvo(std::string(c.name) + " " + help);
            EXPECT_EQ(r.status, 0) << c.name;
            EXPECT_EQ(r.out.rfind(std::string("Usage: ruvo ") + c.name + " ", 0), 0u)
                << c.name << ": " << r.out;
            EXPECT_EQ(r.err, "") << c.name;
        }
        for (const cli::Subcommand& s : c.subcommands) {
            const Result r = RunRuvo(std::string(c.name) + " " + s.name + " --help");
            EXPECT_EQ(r.status, 0) << c.name << " " << s.name;
            EXPECT_EQ(r.out.rfind(std::string("Usage: ruvo ") + c.name + " " + s.name, 0), 0u) << r.out;
        }
    }
}

TEST(CliConventions, BadUsageGoesToStandardErrorWithStatusTwo)
{
    for (const cli::Command& c : cli::AllCommands()) {
        const Result r = RunRuvo(std::string(c.name) + " --no-such-option x");
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find("--no-such-option"), std::string::npos) << c.name << ": " << r.err;
    }
    EXPECT_EQ(RunRuvo("no-such-command").status, 2);
    EXPECT_EQ(RunRuvo("").status, 2);
}

TEST(CliConventions, VersionAndToolHelp)
{
    for (const char* v : {"--version", "-V"}) {
        const Result r = RunRuvo(v);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string("ruvo ") + RUVO_VERSION + "\n");
    }
    const Result help = RunRuvo("--help");
    EXPECT_EQ(help.status, 0);
    for (const cli::Command& c : cli::AllCommands())
        EXPECT_NE(help.out.find(std::string("  ") + c.name + " "), std::string::npos) << c.name;
}

}  // namespace
}  // namespace ruvo::test
