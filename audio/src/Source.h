// What every decoder of the audio library gives a channel: interleaved float
// PCM at its own rate, with length and seek where it can.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ruvo::audio {

// Things a source reports to its channel while it is read (on the reading
// thread); the channel turns them into syncs.
enum class SourceEvent {
    Loop,       // a module jumped back to loop (the end sync fires at each loop)
    MetaTitle,  // a new stream title arrived (the META sync)
    OggChange   // a chained Ogg stream began a new logical stream (its comments)
};

class Source {
public:
    virtual ~Source() = default;

    virtual int Rate() const = 0;
    virtual int Channels() const = 0;

    // Reads up to `frames` frames of interleaved float samples (nominally in
    // [-1, 1]) into out; returns the frames read, 0 at the end, -1 on an error
    // that ends the stream.
    virtual int64_t Read(float* out, int64_t frames) = 0;

    // Length in frames; -1 when unknown (a live stream).
    virtual int64_t LengthFrames() = 0;

    // Moves to a frame; false when the source cannot seek there.
    virtual bool SeekFrame(int64_t frame) = 0;
    // Where the last seek that succeeded landed: the frame asked for, unless
    // the source could only get near it.
    virtual int64_t LandedFrame(int64_t asked) const { return asked; }

    // The channel type value of the channel information record.
    virtual uint32_t ChannelType() const = 0;

    // The tag text of a tag type of the library (null when there is none). The
    // pointer stays valid until the next call or the source is destroyed.
    virtual const char* Tags(uint32_t /*type*/) { return nullptr; }

    // Bits per sample of the original data (16 for most, 8 or 24 where the
    // file says so); informational.
    virtual int OriginalBits() const { return 16; }

    // True while a network source has nothing buffered.
    virtual bool Stalled() const { return false; }
    // True when the headers count more than the file holds (a cut file):
    // the length is what it holds, as far as that is known.
    virtual bool Cut() const { return false; }

    // True for a source fed from the network (its pace is the sender's).
    virtual bool IsNetwork() const { return false; }

    void SetEventSink(std::function<void(SourceEvent)> sink) { eventSink_ = std::move(sink); }

protected:
    void Emit(SourceEvent e)
    {
        if (eventSink_) eventSink_(e);
    }

private:
    std::function<void(SourceEvent)> eventSink_;
};

using SourcePtr = std::unique_ptr<Source>;

}  // namespace ruvo::audio
