#include <gtest/gtest.h>

#include <sys/stat.h>

#include "CopyToFolder.h"
#include "PlayerTest.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

class CopyToFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(from.path() / "sub");
        test::WriteText(from / "a.wav", "new a");
        test::WriteText(from / "b.wav", "new b");
        test::WriteText(from.path() / "sub" / "c.wav", "new c");
        chmod((from / "b.wav").c_str(), 0640);
        test::WriteText(to / "a.wav", "old a");
        test::WriteText(to / "c.wav", "old c");
        fs::remove(to / "b.wav");
    }
    std::vector<WideString> Files() const
    {
        return {test::W(from / "a.wav"), test::W(from / "b.wav"), test::W(from.path() / "sub" / "c.wav")};
    }
    // Names left behind by a copy: nothing but the three targets.
    int Entries() const { return static_cast<int>(std::distance(fs::directory_iterator(to.path()), {})); }
    test::TempDir from, to;
};

// Each answer to the overwrite question, over two files that exist already.
TEST_F(CopyToFolderTest, TheOverwriteQuestion)
{
    struct Case {
        TOverwrite first;
        const char *a, *c;
        int asked, copied, skipped;
    };
    const Case cases[] = {
        {TOverwrite::Yes, "new a", "new c", 2, 3, 0},    {TOverwrite::YesToAll, "new a", "new c", 1, 3, 0},
        {TOverwrite::No, "old a", "new c", 2, 2, 1},     {TOverwrite::NoToAll, "old a", "old c", 1, 1, 2},
        {TOverwrite::Cancel, "old a", "old c", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first));
        SetUp();
        int asked = 0;
        TCopyHooks hooks;
        // The first question gets the case's answer, a second one "Yes".
        hooks.AskOverwrite = [&](const WideString&) { return asked++ == 0 ? c.first : TOverwrite::Yes; };
        const TCopyResult r = CopyToFolder(Files(), test::W(to.path()), hooks);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(r.Copied, c.copied);
        EXPECT_EQ(r.Skipped, c.skipped);
        EXPECT_EQ(r.Cancelled, c.first == TOverwrite::Cancel);
        EXPECT_EQ(test::ReadText(to / "a.wav"), c.a);
        EXPECT_EQ(test::ReadText(to / "c.wav"), c.c);
        EXPECT_LE(Entries(), 3);
    }
}

// Progress runs to the total; a cancel from it keeps the old file whole and
// leaves no temporary behind. A file copied onto itself is left alone.
TEST_F(CopyToFolderTest, ProgressCancelAndTheSameFile)
{
    TCopyHooks hooks;
    hooks.AskOverwrite = [](const WideString&) { return TOverwrite::YesToAll; };
    int64_t last = 0, total = 0;
    hooks.Progress = [&](int64_t done, int64_t all) {
        last = done, total = all;
        return true;
    };
    EXPECT_EQ(CopyToFolder(Files(), test::W(to.path()), hooks).Copied, 3);
    EXPECT_EQ(last, 15);
    EXPECT_EQ(total, 15);
    struct stat st {};
    ASSERT_EQ(stat((to / "b.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    SetUp();
    hooks.Progress = [](int64_t, int64_t) { return false; };
    EXPECT_TRUE(CopyToFolder(Files(), test::W(to.path()), hooks).Cancelled);
    EXPECT_EQ(test::ReadText(to / "a.wav"), "old a");
    EXPECT_EQ(Entries(), 2);

    hooks.Progress = {};
    const TCopyResult same = CopyToFolder({test::W(to / "a.wav")}, test::W(to.path()), hooks);
    EXPECT_EQ(same.Skipped, 1);
    EXPECT_EQ(test::ReadText(to / "a.wav"), "old a");
}

}  // namespace
}  // namespace ruvo
