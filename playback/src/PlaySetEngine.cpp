/*
 * Forwards the classic player's end callback to its own OnEnd and supplies error texts and the
 * mask of audio extensions.
 */
#include "ruvo/playback/PlaySetEngine.h"

#include "ruvo/common/Unicode.h"
#include "ruvo/playback/SourceFunctions.h"

namespace ruvo {

TPlaySetEngine::TPlaySetEngine(TRuvoClassicPlayer& player) : player_(player)
{
    player_.OnEnd = [this](TRuvoClassicPlayer&) {
        if (OnEnd) OnEnd();
    };
}

TPlaySetEngine::~TPlaySetEngine()
{
    // The constructor's callback captures this, so it must not outlive the object.
    player_.OnEnd = nullptr;
}

WideString TPlaySetEngine::ErrorText(int code)
{
    return ruvo::ErrorText(code);
}

WideString TPlaySetEngine::AudioMask()
{
    return Utf8ToWide(SupportedExtensions(kExtAudio | kExtCdTracks));
}

}  // namespace ruvo
