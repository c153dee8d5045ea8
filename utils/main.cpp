/*
 * Hands the command line to RunUtils and returns its result.
 */
#include "UtilsStart.h"

int main(int argc, char** argv)
{
    return ruvo::RunUtils(argc, argv);
}
