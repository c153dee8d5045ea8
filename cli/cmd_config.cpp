// ruvo config: where the player keeps its files, and its configuration as
// typed settings (every key with its value, or its default when missing or
// malformed). Nothing is created or written.
#include <cstdio>
#include <string>

#include "Commands.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"

namespace ruvo::cli {

namespace {

void PrintSettings(const TRuvoSettings& settings)
{
    TRuvoIniFileW ini;
    settings.Save(ini);
    TRuvoMemoryStream out;
    ini.SaveToStream(out, true);
    std::fwrite(out.Bytes().data(), 1, out.Bytes().size(), stdout);
}

int Paths()
{
    const int userMode = QueryUserMode();
    const WideString folder = userMode == 1 ? PerUserConfigFolder() : SharedConfigFolder();
    const WideString program = ProgramFolder();
    const char* mode = PortableMode() ? "portable" : userMode == 1 ? "per-user" : "shared";
    std::printf("mode=%s\n", mode);
    std::printf("program=%s\n", WideToUtf8(program).c_str());
    std::printf("modefile=%s\n", WideToUtf8(ModeFileName()).c_str());
    std::printf("config=%s\n", WideToUtf8(folder + u"RUVO.INI").c_str());
    std::printf("playlists=%s\n", WideToUtf8(folder + u"PLS/").c_str());
    std::printf("languages=%s\n", WideToUtf8(program + u"Langs/").c_str());
    std::printf("skins=%s\n", WideToUtf8(program + u"Skins/").c_str());
    std::printf("plugins=%s\n", WideToUtf8(program + u"Plugins/").c_str());
    return kExitOk;
}

int Show(const std::string& file)
{
    const WideString name = Utf8ToWide(file);
    TRuvoFileStreamW stream(name, TRuvoFileStreamW::fmOpenRead);
    if (!WideFileExists(name) || !stream.Valid()) {
        PrintError(file + ": cannot be read");
        return kExitFileFailed;
    }
    TRuvoIniFileW ini;
    ini.LoadFromStream(stream);
    TRuvoSettings settings;
    settings.Load(ini);
    PrintSettings(settings);
    return kExitOk;
}

}  // namespace

int RunConfig(const Args& args)
{
    if (args.size() == 1 && args[0] == "paths") return Paths();
    if (args.size() == 1 && args[0] == "defaults") {
        PrintSettings(TRuvoSettings());
        return kExitOk;
    }
    if (args.size() == 2 && args[0] == "show") return Show(args[1]);
    PrintError("usage: ruvo config paths | defaults | show RUVO.INI");
    return kExitUsage;
}

}  // namespace ruvo::cli
