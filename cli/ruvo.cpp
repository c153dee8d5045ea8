/*
 * Sets the locale, the command-line arguments and the configured code pages before RunTool, whose
 * result becomes the exit status.
 */
#include <clocale>

#include "Commands.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Settings.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    ruvo::SetCommandLineArgs(argc, argv);
    {
        // The player's code page settings, read without writing anything.
        ruvo::TRuvoSettings settings;
        settings.Load(*ruvo::ReadOnlyMainConfig());
        ruvo::ApplyCodePages(settings);
    }
    return ruvo::cli::RunTool(argc, argv);
}
