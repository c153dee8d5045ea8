#include "ruvo/utils/Folders.h"

#include "ruvo/common/FileUtils.h"

namespace ruvo {

WideString DefaultUtilsFolder()
{
    return MyMusicFolder();
}

WideString ReadFolderSetting(TRuvoIniFileW& ini, const WideString& section, const WideString& key)
{
    const WideString value = ini.ReadString(section, key, u"");
    // A relative name would be taken against the working folder, which is
    // wherever the program was started from.
    if (value.empty() || value[0] != u'/') return DefaultUtilsFolder();
    return WideIncludeTrailingBackslash(value);
}

}  // namespace ruvo
