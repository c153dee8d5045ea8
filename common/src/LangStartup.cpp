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
    // Asked once: when the first start asked already, its answer stands even
    // if no such file is installed.
    bool asked = false;
    WideString answer;
    SetLanguageChoiceHook([&asked, &answer] {
        answer = ChooseLanguage();
        asked = true;
        SetLanguage(answer, false);
        return answer;
    });
    WideString file = WideExtractFileName(MainConfig().ReadString(u"System", u"LangFile", WideString()));
    if (asked && (file.empty() || !WideFileExists(GetPath(2) + file))) file = answer;
    if (!asked && (file.empty() || !WideFileExists(GetPath(2) + file))) file = ChooseLanguage();
    SetLanguageChoiceHook(nullptr);
    SetLanguage(file, true);
}

}  // namespace ruvo
