// The font configuration library keeps its caches until exit on purpose;
// the leak checker of the sanitizer build is told so for this program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
