// The font configuration library keeps its caches until exit on purpose, as
// does the D-Bus library that Qt's X11 platform opens; the leak checker of
// the sanitizer build is told so for this program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
