// The audio library's private Icecast server, built into these tests too.
#include "../../audio/tests/icecast_fixture.cpp"
