// Command text as another program hands it to the utilities program, split
// into lines and run against a target that checks what it is asked: lines
// hold no line breaks, a tag read comes only once and only after a T line,
// and nothing is asked before the first command line.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/Unicode.h"
#include "ruvo/utils/Commands.h"

namespace {

class Target : public ruvo::TUtilsCommandTarget {
public:
    bool ConverterOpen() const override { return converter; }
    bool EditorOpen() const override { return editor; }
    void ShowConverter() override { converter = true, ++calls; }
    void ShowRecorder() override { ++calls; }
    void ShowEditor() override { editor = true, ++calls; }
    void ConverterAddPath(const ruvo::WideString& p) override { Arg(p), converter || (std::abort(), 0); }
    void ConverterSelectDrive(int drive) override { drive >= 0 || (std::abort(), 0); }
    void EditorAddFile(const ruvo::WideString& f) override { Arg(f), editor || (std::abort(), 0); }
    void EditorReadTags() override { ++reads, editor || (std::abort(), 0); }
    void Arg(const ruvo::WideString& a)
    {
        ++calls;
        if (a.empty()) std::abort();
    }
    bool converter = false, editor = false;
    int calls = 0, reads = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;  // every line may look for a CD drive
    const ruvo::WideString text =
        ruvo::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    const ruvo::TWideStrArr lines = ruvo::SplitCommandLines(text);
    for (const auto& l : lines)
        for (char16_t c : l)
            if (c == u'\r' || c == u'\n') std::abort();
    Target t;
    ruvo::systemExecuteMacro(lines, t);
    if (t.reads > 1) std::abort();
    // Without any line of the form "X ..." nothing happens.
    bool command = false;
    for (const auto& l : lines) command |= l.size() >= 2 && l[1] == u' ' && l[0] != u' ';
    if (!command && t.calls != 0) std::abort();
    return 0;
}
