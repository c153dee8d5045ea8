/*
 * Owns the plug-in manager from start to stop, and lists the built-in decoder after the host's own
 * encoders when the plug-ins are started.
 */
#include "ruvo/utils/CodecHost.h"

#include "ruvo/plugins/PluginManager.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/utils/BassDecoder.h"

namespace ruvo {

TRuvoCodecHost::TRuvoCodecHost(const WideString& pluginFolder, const WideString& programName)
    : folder_(pluginFolder), programName_(programName)
{
}

TRuvoCodecHost::~TRuvoCodecHost()
{
    // Covers a host destroyed without StopCodecHost; this body runs before manager_ is destroyed.
    BassDecoderRecord(nullptr);
}

void TRuvoCodecHost::StartCodecHost(TRuvoIniFileW& config)
{
    if (manager_) return;
    // The built-in decoder gives each source's tags through the readers.
    tags::RegisterStandardInfoReaders();
    manager_ = std::make_unique<TRuvoPluginManager>(TRuvoPluginVariant::Utilities, folder_, programName_);
    manager_->ShellIniFile = ShellIniFile;
    std::vector<const TRuvoCodecRecordW*> builtIns = encoders_;
    builtIns.push_back(BassDecoderRecord(manager_.get()));
    manager_->StartPlugins(config, builtIns);
}

void TRuvoCodecHost::StopCodecHost(TRuvoIniFileW& config)
{
    if (!manager_) return;
    try {
        manager_->StopPlugins(config);
    } catch (...) {
        // Unloading errors do not keep the program from closing.
    }
    // Handing over null comes before the reset, so the decoder's record is not left with a
    // destroyed manager.
    BassDecoderRecord(nullptr);
    manager_.reset();
}

}  // namespace ruvo
