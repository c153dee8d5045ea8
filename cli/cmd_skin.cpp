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
#include <QFileInfo>

#include "Commands.h"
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

void Usage(FILE* to)
{
    std::fprintf(to,
                 "Usage: ruvo skin info [--json] FILE.rskn...\n"
                 "       ruvo skin render FILE.rskn --window main|equalizer|tray [--theme N]\n"
                 "                        [--scale 1|2] [--no-playlist] -o OUT.png\n"
                 "\n"
                 "info: name, author, entries with their sizes, themes and fonts of each package.\n"
                 "render: the window drawn from the skin off screen, its shape as transparency.\n");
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

// Loads a package as given; false (with the reason on standard error) when
// it is not one, rather than showing the built-in skin in its place.
bool LoadExactly(skins::TRSKNFile& skin, const std::string& file)
{
    skin.LoadFromFile(Utf8ToWide(file));
    if (!skin.Notice().empty()) {
        PrintError(file + ": " + WideToUtf8(skin.Notice()));
        return false;
    }
    return true;
}

std::string JsonText(const std::string& s)
{
    return JsonString(s);
}

int Info(const Args& args)
{
    bool json = false;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return kExitOk;
        } else if (!a.empty() && a[0] == '-') {
            PrintError("skin info: unknown option " + a);
            return kExitUsage;
        } else
            files.push_back(a);
    }
    if (files.empty()) {
        Usage(stderr);
        return kExitUsage;
    }
    App();
    int rc = kExitOk;
    for (const std::string& file : files) {
        skins::TRSKNFile skin;
        if (!LoadExactly(skin, file)) {
            if (json)
                std::printf("{\"file\":%s,\"ok\":false,\"error\":%s}\n", JsonText(file).c_str(),
                            JsonText(WideToUtf8(skin.Notice())).c_str());
            rc = kExitFileFailed;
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

int Render(const Args& args)
{
    std::string file, out, window = "main";
    int theme = 0, scale = 1;
    bool playlist = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return kExitOk;
        } else if (a == "--window" && value(window)) {
        } else if (a == "-o" && value(out)) {
        } else if (a == "--theme" && value(v)) {
            theme = std::atoi(v.c_str());
        } else if (a == "--scale" && value(v) && (v == "1" || v == "2")) {
            scale = v == "2" ? 2 : 1;
        } else if (a == "--no-playlist") {
            playlist = false;
        } else if (!a.empty() && a[0] != '-' && file.empty()) {
            file = a;
        } else {
            PrintError("skin render: bad argument " + a);
            return kExitUsage;
        }
    }
    skins::TPreviewWindow which;
    if (file.empty() || out.empty() || !skins::ParsePreviewWindow(window, which)) {
        Usage(stderr);
        return kExitUsage;
    }
    App();
    skins::TRSKNFile skin;
    skin.SetTheme(theme);
    if (!LoadExactly(skin, file)) return kExitFileFailed;
    if (skin.Theme() != skins::ClampTheme(theme))
        PrintError(file + ": the skin has no theme " + std::to_string(theme) + "; its own colours are used");
    std::unique_ptr<skins::TSkinWindow> w = skins::BuildPreview(skin, which, scale, playlist);
    const QImage image = w->Render(scale);
    if (!image.save(QString::fromStdString(out), "PNG")) {
        PrintError(out + ": cannot be written");
        return kExitFileFailed;
    }
    return kExitOk;
}

}  // namespace

int RunSkin(const Args& args)
{
    if (args.empty()) {
        Usage(stderr);
        return kExitUsage;
    }
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "info") return Info(rest);
    if (args[0] == "render") return Render(rest);
    if (args[0] == "--help" || args[0] == "-h") {
        Usage(stdout);
        return kExitOk;
    }
    PrintError("skin: unknown subcommand " + args[0]);
    return kExitUsage;
}

}  // namespace ruvo::cli
