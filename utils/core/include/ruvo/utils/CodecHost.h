// The codec host of the utilities program: its plug-in registry with the
// plug-ins of the Plugins folder (every one, or the saved list), the audio
// library opened for decoding, and the built-in codecs (the encoders, then
// the BASS decoder), from StartCodecHost to StopCodecHost.
#pragma once

#include <memory>
#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"
#include "ruvo_codec.h"

namespace ruvo {

class TRuvoPluginManager;

class TRuvoCodecHost {
public:
    // pluginFolder: GetPath(4); programName: the program's file name, under
    // which the built-in codecs are listed.
    TRuvoCodecHost(const WideString& pluginFolder, const WideString& programName);
    ~TRuvoCodecHost();
    TRuvoCodecHost(const TRuvoCodecHost&) = delete;
    TRuvoCodecHost& operator=(const TRuvoCodecHost&) = delete;

    // Built-in encoders, registered before the decoder in the order given.
    void AddBuiltInEncoder(const TRuvoCodecRecordW* record) { encoders_.push_back(record); }

    // Reads `sys_u`/`loadallplg` and `utils_plg` from config; does nothing
    // while started.
    void StartCodecHost(TRuvoIniFileW& config);
    // Writes `utils_plg`, unloads the plug-ins and closes the audio library.
    void StopCodecHost(TRuvoIniFileW& config);

    bool Started() const { return manager_ != nullptr; }
    // Null outside Start..Stop.
    TRuvoPluginManager* Manager() const { return manager_.get(); }
    // Where the shell lists go (default: configuration folder +
    // "RUVO_SHELL.INI").
    WideString ShellIniFile;

private:
    WideString folder_, programName_;
    std::vector<const TRuvoCodecRecordW*> encoders_;
    std::unique_ptr<TRuvoPluginManager> manager_;
};

}  // namespace ruvo
