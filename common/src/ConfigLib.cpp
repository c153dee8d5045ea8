/*
 * Brings the two settings stores to a usable first state. One path refreshes the library file from
 * a built-in text when its version mark is out of date, the other turns the wizard's answers into
 * settings in the main store. Both work on the shared stores behind LibConfig and MainConfig. Only
 * the library path saves what it wrote; RunFirstStart saves the main store after the wizard path.
 */
#include "ruvo/common/Config.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Stream.h"

namespace ruvo {

namespace {

void CopySection(TRuvoIniFileW& from, TRuvoIniFileW& to, const WideString& section)
{
    TRuvoStringListW names;
    from.ReadSection(section, names);
    for (int i = 0; i < names.Count(); ++i)
        to.WriteString(section, names.Strings(i), from.ReadString(section, names.Strings(i), WideString()));
}

}  // namespace

bool SeedLibConfig()
{
    TRuvoIniFileW& lib = LibConfig();
    lib.AnsiOutput = true;
    // A missing mark reads as "1.00", so a new library and an old one are both seeded.
    if (lib.ReadString(u"RUVO", u"Version", u"1.00") != u"1.01") {
        lib.WriteString(u"RUVO", u"Version", u"1.01");
        const std::string_view text = BuiltinLibIni();
        TRuvoMemoryStream stream(text.data(), text.size());
        TRuvoIniFileW builtin;
        builtin.LoadFromStream(stream);
        // Erased first so that keys absent from the built-in text do not linger.
        lib.EraseSection(u"HKS");
        CopySection(builtin, lib, u"HKS");
        // The user's own presets win: the built-in ones only fill an empty library.
        if (!lib.SectionExists(u"EQS")) CopySection(builtin, lib, u"EQS");
    }
    return SaveLibConfig();
}

void ApplyWizardChoices(const TRuvoWizardChoices& c)
{
    // Must come before MainConfig: the mode decides the folder, and SetUserMode marks the cached
    // path stale.
    if (!SetUserMode(c.PerUser))
        ShowMessage(u"Ruvo can't save configurations, disk may be full or read only", u"Ruvo Options",
                    MessageKind::Error);
    TRuvoIniFileW& config = MainConfig();
    config.WriteInteger(u"PlsSettings", u"FmtIndex", c.FmtIndex);
    config.WriteInteger(u"Events", u"AutoPlay", c.RestorePlayback ? 1 : 2);
    config.WriteBool(u"Events", u"NoPrompt_newpls", c.NoPromptNewPls);
    config.WriteInteger(u"Events", u"ActInAddFls", c.ActInAddFls);
    config.WriteBool(u"Events", u"NoRepeatPLS_1File", c.NoRepeatOneFile);
    config.WriteInteger(u"Events", u"ActInPlsEnd", c.ActInPlsEnd);
    config.WriteBool(u"System", u"Logon", c.Logon);
    config.WriteBool(u"FmtStrings", u"ShowSplash", c.ShowSplash);
    // The key says "do not use the tray control".
    config.WriteBool(u"System", u"TrayCotnrol", !c.UseTrayControl);
    if (!c.Skin.empty()) config.WriteString(u"Skins", u"DefaultSkin", c.Skin);
    config.WriteBool(u"SysSettings", u"RegMenu", c.ShellMenu);
    if (!c.FileTypes.empty()) RunAssociationHook(AssociationAction::Register, c.FileTypes);
}

}  // namespace ruvo
