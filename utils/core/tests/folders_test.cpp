// The folder settings of the utilities program and their default.
#include <gtest/gtest.h>

#include <filesystem>

#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"
#include "ruvo/utils/Folders.h"

namespace ruvo {
namespace {

// Checks which folder a stored setting yields, and the default used in its place. The default is
// tested first without and then with a user-dirs.dirs file, and the second result is what the
// table expects for unusable values. Each row then writes or deletes one key in the same ini
// object and reads it back.
TEST(FolderSettings, DriveRootsAndRelativeNamesGiveTheMusicFolder)
{
    test::TempDir dir;
    const auto home = test::TestHome();
    // Without user-dirs.dirs the music folder is the home folder.
    EXPECT_EQ(DefaultUtilsFolder(), Utf8ToWide(home.string() + "/"));
    test::WriteText(home / "config" / "user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
    const WideString music = Utf8ToWide(home.string() + "/Tunes/");
    EXPECT_EQ(DefaultUtilsFolder(), music);

    TRuvoIniFileW ini(Utf8ToWide((dir / "RUVO_U.INI").string()));
    const struct {
        const char16_t* value;  // null: the key is missing
        WideString folder;
    } cases[] = {
        {nullptr, music},
        {u"", music},
        {u"C:\\", music},
        {u"D:\\Music\\Out", music},
        {u"relative/out", music},
        {u"/srv/music", u"/srv/music/"},
        {u"/srv/music/", u"/srv/music/"},
    };
    for (const auto& c : cases) {
        // A missing key and an empty value are separate rows, so null deletes the key instead of
        // writing u"".
        if (c.value)
            ini.WriteString(u"Encoder", u"Path", c.value);
        else
            ini.DeleteKey(u"Encoder", u"Path");
        EXPECT_EQ(ReadFolderSetting(ini, u"Encoder", u"Path"), c.folder)
            << (c.value ? WideToUtf8(c.value) : "(none)");
    }
    // The file lies in the test home, not in dir, and the first check above holds only while it is
    // absent.
    std::filesystem::remove(home / "config" / "user-dirs.dirs");
}

}  // namespace
}  // namespace ruvo
