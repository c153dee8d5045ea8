// The start of ruvo_utils: one running copy per user (a second start ends at
// once), commands handed over with --command, the splash, the language, the
// frame and the message loop.
#pragma once

namespace ruvo {

// The whole program; returns its exit status.
int RunUtils(int argc, char** argv);

}  // namespace ruvo
