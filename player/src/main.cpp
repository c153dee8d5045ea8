// cRuvo: the player.
#include "ruvo/player/StartUp.h"
#include "ruvo/player/dialogs/Dialogs.h"

int main(int argc, char** argv)
{
    return ruvo::RunPlayer(argc, argv, ruvo::InstallPlayerDialogs);
}
