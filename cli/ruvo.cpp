#include <clocale>

#include "Commands.h"
#include "ruvo/common/FileUtils.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    ruvo::SetCommandLineArgs(argc, argv);
    return ruvo::cli::RunTool(argc, argv);
}
