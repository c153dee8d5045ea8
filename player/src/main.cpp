// cRuvo: the player.
#include "ruvo/player/StartUp.h"

int main(int argc, char** argv)
{
    return ruvo::RunPlayer(argc, argv);
}
