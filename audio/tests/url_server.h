// The internet-stream tests' scripted HTTP server is the shared test one.
#pragma once

#include "ruvo/scripted_server.h"

namespace ruvo::audio::test {

using ScriptedServer = ruvo::test::ScriptedServer;

}  // namespace ruvo::audio::test
