// The parts of the language store that the start-up code shares with it.
#pragma once

#include "ruvo/common/WideString.h"

namespace ruvo {

// Replaces the active language by the file at path (an empty store when it
// cannot be read) and sets the Russian flag from its name.
void LoadLanguageFile(const WideString& path);
// Runs the language-changed hook.
void NotifyLanguageChanged();
// The choice among the languages of a folder (ChooseLanguage without the
// folder lookup).
WideString ChooseLanguageIn(const WideString& folder);

}  // namespace ruvo
