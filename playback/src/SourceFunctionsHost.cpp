// The parts of the program the source functions reach when they are built:
// the plug-in host's registry as the input plug-ins, the CD database client.
#include "ruvo/playback/SourceFunctions.h"

#ifdef RUVO_HAVE_CDDB
#include "ruvo/cddb/CDDB.h"
#endif

namespace ruvo {

std::function<bool(int, int, TRuvoPlaylistEntry&)> MakeCdDatabaseLookUp()
{
#ifdef RUVO_HAVE_CDDB
    return [](int drive, int track, TRuvoPlaylistEntry& entry) { return LookUpTrack(drive, track, entry); };
#else
    return {};
#endif
}

}  // namespace ruvo

#include "ruvo/plugins/InputStream.h"
#include "ruvo/plugins/PluginManager.h"

namespace ruvo {

namespace {

class ManagerPlugins : public IRuvoInputPlugins {
public:
    explicit ManagerPlugins(TRuvoPluginManager& manager) : manager_(manager) {}

    uint32_t CreateStream(const WideString& path, TRuvoPlaylistEntry& entry, bool& emulated) override
    {
        emulated = false;
        return manager_.CreatePluginStream(path, entry, false, emulated, 0);
    }
    bool ReadInfo(const WideString& path, TRuvoPlaylistEntry& entry) override
    {
        bool emulated = false;
        return manager_.CreatePluginStream(path, entry, true, emulated, 0) != 0;
    }
    std::string Extensions() override { return manager_.InputExtensions(); }
    void SetStreamPaused(uint32_t channel, bool paused) override { SetPluginStreamPaused(channel, paused); }

private:
    TRuvoPluginManager& manager_;  // locks itself: the scanner calls from its thread
};

}  // namespace

std::shared_ptr<IRuvoInputPlugins> MakeInputPlugins(TRuvoPluginManager& manager)
{
    return std::make_shared<ManagerPlugins>(manager);
}

}  // namespace ruvo
