// The font configuration library and, on a real X server, the D-Bus library
// Qt connects through keep caches until exit on purpose; the leak checker of
// the sanitizer build is told so for this program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
