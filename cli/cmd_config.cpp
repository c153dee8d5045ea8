// ruvo config: where the player keeps its files, and its configuration as
// typed settings (every key with its value, or its default when missing or
// malformed). Nothing is created or written.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>
#include <string>

#include "Commands.h"
#include "Input.h"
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

// An INI text has a section at least, and no NUL byte unless it is UTF-16
// (which starts with a byte-order mark). A binary file, or a text of other
// lines, is no configuration file.
bool LooksLikeIni(const TRuvoIniFileW& ini, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> head(65536);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (head.empty()) return true;  // every key at its default
    const bool utf16 = head.size() >= 2 &&
                       ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
    if (!utf16 && std::find(head.begin(), head.end(), '\0') != head.end()) return false;
    return ini.SectionCount() > 0;
}

int Show(const std::string& file)
{
    const InputFile input(file);
    if (const std::string problem = input.Error().empty() ? InputProblem(input.Path()) : input.Error();
        !problem.empty())
        return FileError(input.Name(), problem);
    TRuvoFileStreamW stream(input.Path(), TRuvoFileStreamW::fmOpenRead);
    if (!stream.Valid()) return FileError(input.Name(), ErrnoReason(errno));
    TRuvoIniFileW ini;
    ini.LoadFromStream(stream);
    if (!LooksLikeIni(ini, input.Path()))
        return FileError(input.Name(), "not a configuration file (no INI text)");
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
