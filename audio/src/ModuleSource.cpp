#include "ModuleSource.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>

#include "ruvo/audio/bass.h"

namespace ruvo::audio {

namespace {

constexpr uint32_t kFlagNonInterpolated = 0x10000;
constexpr uint32_t kFlagSincInterpolated = 0x800000;

// The formats the music loader plays; libopenmpt knows many more, which stay
// unknown here as they are to the rest of the system. An MO3 file reports
// type "mo3" and the format it was made from as its original type; a UMX file
// reports the module inside it, with container "umx".
bool ChannelTypeOf(const openmpt::module& module, uint32_t& ctype)
{
    static const std::map<std::string, uint32_t> types = {
        {"mod", kModuleCtypeMod}, {"mtm", kModuleCtypeMtm}, {"s3m", kModuleCtypeS3m},
        {"xm", kModuleCtypeXm},   {"it", kModuleCtypeIt},
    };
    const bool mo3 = module.get_metadata("type") == "mo3";
    const std::string container = module.get_metadata("container");
    if (!container.empty() && container != "umx") return false;
    auto it = types.find(module.get_metadata(mo3 ? "originaltype" : "type"));
    if (it == types.end()) return false;
    ctype = it->second | (mo3 ? kModuleCtypeMo3Bit : 0);
    return true;
}

class ModuleSource final : public Source {
public:
    ModuleSource(std::unique_ptr<openmpt::module> module, int rate, int channels, bool loop, uint32_t ctype)
        : module_(std::move(module)), rate_(rate), channels_(channels), loop_(loop), ctype_(ctype)
    {
        length_ = std::llround(module_->get_duration_seconds() * rate_);
        name_ = module_->get_metadata("title");
    }

    int Rate() const override { return rate_; }
    int Channels() const override { return channels_; }
    uint32_t ChannelType() const override { return ctype_; }
    int64_t LengthFrames() override { return length_; }

    const char* Tags(uint32_t type) override { return type == kTagMusicName ? name_.c_str() : nullptr; }

    int64_t Read(float* out, int64_t frames) override
    {
        int64_t done = 0;
        while (done < frames) {
            int64_t want = frames - done;
            // Once through, the stream is exactly as long as it says.
            if (!loop_) want = std::min(want, length_ - pos_);
            if (want <= 0) break;
            const size_t got = Render(out + done * channels_, static_cast<size_t>(want));
            if (got == 0) {
                if (loop_) {
                    // libopenmpt goes on from the loop point at the next read.
                    Emit(SourceEvent::Loop);
                    pos_ = 0;
                    if (++emptyLoops_ > 1) break;  // nothing to play at all
                    continue;
                }
                // Rendering ended a little early: pad up to the length.
                std::fill(out + done * channels_, out + (done + want) * channels_, 0.0f);
                done += want;
                pos_ += want;
                continue;
            }
            emptyLoops_ = 0;
            done += static_cast<int64_t>(got);
            pos_ += static_cast<int64_t>(got);
        }
        return done;
    }

    bool SeekFrame(int64_t frame) override
    {
        if (frame < 0 || frame > length_) return false;
        // libopenmpt lands on the row nearest to the time asked; step back
        // until it lands at or before the frame, then render up to it.
        const double target = static_cast<double>(frame) / rate_;
        double ask = target, step = 0.001;
        module_->set_position_seconds(ask);
        for (int i = 0; i < 16 && module_->get_position_seconds() > target; ++i) {
            step = 2 * step + (module_->get_position_seconds() - target);
            ask = std::max(0.0, target - step);
            module_->set_position_seconds(ask);
        }
        int64_t skip = frame - std::llround(module_->get_position_seconds() * rate_);
        float scratch[1024 * 2];
        while (skip > 0) {
            const size_t n = Render(scratch, static_cast<size_t>(std::min<int64_t>(skip, 1024)));
            if (n == 0) break;
            skip -= static_cast<int64_t>(n);
        }
        pos_ = frame;
        emptyLoops_ = 0;
        return true;
    }

private:
    size_t Render(float* out, size_t frames)
    {
        if (channels_ == 1) return module_->read(rate_, frames, out);
        return module_->read_interleaved_stereo(rate_, frames, out);
    }

    std::unique_ptr<openmpt::module> module_;
    int rate_;
    int channels_;
    bool loop_;
    uint32_t ctype_;
    int64_t length_ = 0;
    int64_t pos_ = 0;  // frames into the current pass
    int emptyLoops_ = 0;
    std::string name_;
};

// libopenmpt keeps a reference to its log stream for the module's life; this
// one drops everything.
std::ostream& NullLog()
{
    static std::ostream stream(nullptr);
    return stream;
}

}  // namespace

bool MayBeModule(const uint8_t* head, size_t size, uint64_t fileSize)
{
    try {
        const int r =
            openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, head, size, fileSize);
        return r != openmpt::probe_file_header_result_failure;
    } catch (...) {
        return false;
    }
}

SourcePtr OpenModuleSource(const void* data, size_t size, uint32_t flags, int& error, int rate)
{
    if (rate == 0) rate = 44100;
    if (rate < 8000 || rate > 192000) {
        error = BASS_ERROR_ILLPARAM;
        return nullptr;
    }
    error = BASS_ERROR_FILEFORM;
    if (!data || size == 0) return nullptr;
    try {
        // Stopping at a backward jump wins over looping: the jump is where
        // such a module's own loop would begin.
        const bool loop = (flags & BASS_SAMPLE_LOOP) != 0 && (flags & BASS_MUSIC_STOPBACK) == 0;
        // Seeking restores the notes that are sounding, not just the row.
        std::map<std::string, std::string> ctls = {{"play.at_end", loop ? "continue" : "stop"},
                                                   {"seek.sync_samples", "1"}};
        auto module = std::make_unique<openmpt::module>(data, size, NullLog(), ctls);
        uint32_t ctype = 0;
        if (!ChannelTypeOf(*module, ctype)) return nullptr;
        // libopenmpt gives an infinite duration for some broken order
        // lists; a module that cannot say how long it plays is refused, as is
        // one that claims more than a day.
        const double seconds = module->get_duration_seconds();
        if (!std::isfinite(seconds) || seconds < 0 || seconds > 24 * 3600.0) return nullptr;
        module->set_repeat_count(0);
        if (flags & kFlagNonInterpolated)
            module->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
        else if (flags & kFlagSincInterpolated)
            module->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 8);
        const int channels = (flags & BASS_SAMPLE_MONO) ? 1 : 2;
        error = 0;
        return std::make_unique<ModuleSource>(std::move(module), rate, channels, loop, ctype);
    } catch (const std::bad_alloc&) {
        error = 1;  // BASS_ERROR_MEM
    } catch (...) {
        // openmpt::exception and anything else: not a module.
    }
    return nullptr;
}

}  // namespace ruvo::audio
