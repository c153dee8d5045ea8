// Choosing, switching and remembering the language: the parts of the
// language store that go through the configuration.
#include <exception>

#include "LangStore.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Lang.h"

namespace ruvo {

WideString ChooseLanguage()
{
    return ChooseLanguageIn(GetPath(2));
}

void SetLanguage(const WideString& fileName, bool save)
{
    // Only a plain name: the stored choice must not reach outside the
    // languages folder.
    const WideString name = WideExtractFileName(fileName);
    LoadLanguageFile(GetPath(2) + name);
    if (!save) return;
    try {
        MainConfig().WriteString(u"System", u"LangFile", name);
        SaveMainConfig();
    } catch (const std::exception&) {
        // The choice is remembered at the next successful save.
    }
    NotifyLanguageChanged();
}

void InitLanguage()
{
    // The very first use of the configuration runs the first-start sequence,
    // which asks for the language; the answer is then the stored choice.
    SetLanguageChoiceHook([] {
        const WideString file = ChooseLanguage();
        SetLanguage(file, false);
        return file;
    });
    WideString file = WideExtractFileName(MainConfig().ReadString(u"System", u"LangFile", WideString()));
    if (file.empty() || !WideFileExists(GetPath(2) + file)) file = ChooseLanguage();
    SetLanguage(file, true);
}

}  // namespace ruvo
