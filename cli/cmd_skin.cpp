// ruvo skin: what a skin package holds, and its windows drawn off screen -
// how a skin author checks a skin.
//   ruvo skin info [--json] FILE.rskn...
//   ruvo skin render FILE.rskn --window main|equalizer|tray [--theme N] [--scale 1|2]
//                    [--no-playlist] -o OUT.png
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>

#include "Commands.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Json.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/skins/Package.h"
#include "ruvo/skins/SkinProject.h"
#include "ruvo/skins/Theme.h"
#include "ruvo/skinwidgets/SkinPreview.h"

// The font configuration library keeps its caches until exit on purpose;
// the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace ruvo::cli {

namespace {

// The arguments after the subcommand, read against the command's table
// (RunTool has already refused what the table does not know and answered
// --help).
bool Parse(const Args& args, ParsedArgs& parsed)
{
    const Command* self = FindCommand("skin");
    std::vector<Option> table = self->AllOptions();
    for (const Subcommand& s : self->subcommands)
        if (s.name == args[0]) table.insert(table.end(), s.options.begin(), s.options.end());
    std::string error;
    if (!ParseArgs(table, Args(args.begin() + 1, args.end()), parsed, error)) {
        UsageError("skin " + args[0], error);
        return false;
    }
    return true;
}

// Fonts and windows need the GUI application; the command picks the
// offscreen platform itself so it runs without a display.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "ruvo";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Loads a package as given; the reason when it cannot be used, rather than
// showing the built-in skin in its place.
std::string LoadExactly(skins::TRSKNFile& skin, const std::string& file)
{
    const std::string problem = InputProblem(file);
    if (!problem.empty()) return problem;
    skin.LoadFromFile(Utf8ToWide(file));
    return skin.LoadError();
}

std::string JsonText(const std::string& s)
{
    return JsonString(s);
}

int Info(const ParsedArgs& parsed)
{
    const bool json = parsed.Has("--json");
    const std::vector<std::string>& files = parsed.operands;
    if (files.empty()) return UsageError("skin info", "no skin package given");
    App();
    int rc = kExitOk;
    for (const std::string& file : files) {
        skins::TRSKNFile skin;
        const std::string problem = LoadExactly(skin, file);
        if (!problem.empty()) {
            if (json)
                std::printf("{\"file\":%s,\"ok\":false,\"error\":%s}\n", JsonText(file).c_str(),
                            JsonText(problem).c_str());
            rc = FileError(file, problem);
            continue;
        }
        const std::string name = WideToUtf8(skin.SkinNameText()), author = WideToUtf8(skin.SkinAuthorText());
        if (json) {
            std::string out = "{\"file\":" + JsonText(file) + ",\"ok\":true,\"name\":" + JsonText(name) +
                              ",\"author\":" + JsonText(author) +
                              ",\"method\":" + std::to_string(skin.Method()) + ",\"entries\":[";
            for (int i = 0; i < skin.EntryCount(); ++i)
                out += (i ? "," : "") + std::string("{\"name\":") + JsonText(skin.EntryAt(i).Name) +
                       ",\"size\":" + std::to_string(skin.EntryAt(i).Size) + "}";
            out += "],\"themes\":[";
            for (int i = 0; i < skin.ThemeCount(); ++i)
                out += (i ? "," : "") + std::string("{\"name\":") + JsonText(WideToUtf8(skin.ThemeName(i))) +
                       ",\"value\":" + std::to_string(skin.ThemeValue(i)) + "}";
            out += "],\"fonts\":[";
            const QStringList families = skin.FontFamilies();
            for (qsizetype i = 0; i < families.size(); ++i)
                out += (i ? "," : "") + JsonText(families[i].toStdString());
            out += "]}";
            std::printf("%s\n", out.c_str());
            continue;
        }
        std::printf("file: %s\nname: %s\nauthor: %s\nmethod: %d\nentries:\n", file.c_str(), name.c_str(),
                    author.c_str(), skin.Method());
        for (int i = 0; i < skin.EntryCount(); ++i)
            std::printf("  %-32s %10d\n", skin.EntryAt(i).Name.c_str(), skin.EntryAt(i).Size);
        std::printf("themes:\n");
        for (int i = 0; i < skin.ThemeCount(); ++i)
            std::printf("  %4d  %s\n", skin.ThemeValue(i), WideToUtf8(skin.ThemeName(i)).c_str());
        std::printf("fonts:\n");
        for (const QString& f : skin.FontFamilies()) std::printf("  %s\n", f.toUtf8().constData());
    }
    return rc;
}

int Render(const ParsedArgs& parsed)
{
    if (parsed.operands.size() != 1) return UsageError("skin render", "one skin package is needed");
    const std::string& file = parsed.operands[0];
    const std::string out = parsed.Value("--output"),
                      window = parsed.Has("--window") ? parsed.Value("--window") : "main";
    const std::string scaleText = parsed.Has("--scale") ? parsed.Value("--scale") : "1";
    const bool playlist = !parsed.Has("--no-playlist");
    skins::TPreviewWindow which;
    if (!skins::ParsePreviewWindow(window, which))
        return UsageError("skin render", "no such window: " + window);
    if (scaleText != "1" && scaleText != "2") return UsageError("skin render", "the scale is 1 or 2");
    const int scale = scaleText == "2" ? 2 : 1;
    int32_t theme = 0;
    if (parsed.Has("--theme") && !TryStrToInt(Utf8ToWide(parsed.Value("--theme")), theme))
        return UsageError("skin render", "the theme is a number");
    if (out.empty()) return UsageError("skin render", "-o OUT.png is needed");
    App();
    skins::TRSKNFile skin;
    skin.SetTheme(theme);
    if (const std::string problem = LoadExactly(skin, file); !problem.empty())
        return FileError(file, problem);
    if (skin.Theme() != skins::ClampTheme(theme))
        PrintError(file + ": the skin has no theme " + std::to_string(theme) + "; its own colours are used");
    std::unique_ptr<skins::TSkinWindow> w = skins::BuildPreview(skin, which, scale, playlist);
    const QImage image = w->Render(scale);
    // PNG quality 0 is the strongest compression.
    if (!image.save(QString::fromStdString(out), "PNG", 0)) return FileError(out, "cannot be written");
    return kExitOk;
}

}  // namespace

int RunSkin(const Args& args)
{
    if (args.empty() || (args[0] != "info" && args[0] != "render"))
        return UsageError("skin",
                          args.empty() ? "info or render is needed" : "unknown subcommand " + args[0]);
    ParsedArgs parsed;
    if (!Parse(args, parsed)) return kExitUsage;
    return args[0] == "info" ? Info(parsed) : Render(parsed);
}

}  // namespace ruvo::cli
