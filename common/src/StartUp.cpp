#include "ruvo/common/StartUp.h"

#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

TRuvoSwitch ClassifySwitch(WideStringView argument1)
{
    if (WideSameText(argument1, u"/acpy")) return TRuvoSwitch::PortableCopy;
    if (WideSameText(argument1, u"/REG=R")) return TRuvoSwitch::Register;
    if (WideSameText(argument1, u"/REG=U")) return TRuvoSwitch::Unregister;
    return TRuvoSwitch::None;
}

TStartUpResult HandleCommandLineSwitches()
{
    if (WideParamCount() < 1) return TStartUpResult::Continue;
    switch (ClassifySwitch(WideParamStr(1))) {
        case TRuvoSwitch::None:
            return TStartUpResult::Continue;
        case TRuvoSwitch::PortableCopy: {
            // The target is the rest of the line, so a folder name with spaces
            // needs no quotes.
            const WideString line = JoinedCommandLine();
            const size_t space = line.find(u' ');
            PortableCopy(space == WideString::npos ? WideString() : line.substr(space + 1));
            break;
        }
        case TRuvoSwitch::Register:
            QueryUserMode();  // sets the portable flag, under which nothing is registered
            RunAssociationHook(AssociationAction::Register);
            break;
        case TRuvoSwitch::Unregister:
            QueryUserMode();
            RunAssociationHook(AssociationAction::Unregister);
            break;
    }
    return TStartUpResult::Exit;
}

}  // namespace ruvo
