/*
 * Checks how a raw command line is split into arguments and how the arguments of a process are
 * stored, counted and joined again.
 */
#include <gtest/gtest.h>

#include <string>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

using namespace ruvo;

TEST(CommandLine, QuotingRulesOfARawCommandLine)
{
    struct Case {
        WideString text;
        TWideStrArr args;
    };
    const std::vector<Case> cases = {
        {u"", {}},
        {u"   \t ", {}},
        {u"cRuvo /acpy /home/me/out", {u"cRuvo", u"/acpy", u"/home/me/out"}},
        {u"p \"/m/My Music/a b.mp3\" x", {u"p", u"/m/My Music/a b.mp3", u"x"}},
        {u"p a\"b c\"d", {u"p", u"ab cd"}},  // a quoted part inside an argument
        {u"p \"\" \"\"x", {u"p", u"x"}},     // empty quote pairs before an argument
        {u"p \"open to the end", {u"p", u"open to the end"}},
        {u"p\x01\x1F"
         u"a",
         {u"p", u"a"}},  // characters 1..32 separate
        {u"p Рок😀", {u"p", u"Рок😀"}},
        {WideString(u"p a\0b", 5), {u"p", u"a"}},  // NUL ends the text
    };
    for (const Case& c : cases) {
        // Names the failing row by its text, since the rows share one expectation.
        SCOPED_TRACE(WideToUtf8(c.text));
        EXPECT_EQ(ParseCommandLine(c.text), c.args);
    }
}

TEST(CommandLine, ProcessArguments)
{
    const char* argv[] = {"cRuvo", "/home/me/My Music/a.mp3", "/REG=R", "Рок.mp3"};
    SetCommandLineArgs(4, argv);
    // The program's name is not counted, so four entries give three parameters.
    EXPECT_EQ(WideParamCount(), 3);
    // Index 0 is the program's own file, not what argv[0] says.
    EXPECT_FALSE(WideParamStr(0).empty());
    EXPECT_EQ(WideParamStr(0)[0], u'/');
    EXPECT_EQ(WideParamStr(1), u"/home/me/My Music/a.mp3");
    EXPECT_EQ(WideParamStr(3), u"Рок.mp3");
    // One past the last index and a negative index both give an empty text rather than an error.
    EXPECT_EQ(WideParamStr(4), u"");
    EXPECT_EQ(WideParamStr(-1), u"");
    // The parts are joined by single spaces without quotes, so the space inside "My Music" can no
    // longer be told from a separator.
    EXPECT_EQ(JoinedCommandLine(), u"/home/me/My Music/a.mp3 /REG=R Рок.mp3");

    // A second call must replace the earlier arguments, not add to them.
    SetCommandLineArgs(1, argv);
    EXPECT_EQ(WideParamCount(), 0);
    EXPECT_EQ(JoinedCommandLine(), u"");
}
