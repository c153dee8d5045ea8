// The FLAC writer over libFLAC: the source's own rate, channels and bit
// depth, so the output decodes back to the very samples it was given; the
// tags go into a Vorbis comment block. libFLAC rewrites the stream info
// (length, MD5) over the start of the file when it finishes.
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <memory>
#include <vector>

#include "EncoderCommon.h"
#include "ruvo/common/Stream.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo::encoders {

namespace {

// Open hands back a ready object, Write takes source PCM, and Finish completes the file before the
// destructor frees the rest. libFLAC holds a raw pointer to the object for its callbacks, so it
// must stay at one address; the unique_ptr can move without moving it.
struct TFLACEncoder {
    static constexpr const char* kName = "Ruvo FLAC Encoder";
    static constexpr const char* kEncoderName = "FLAC Encoder";
    static constexpr const char16_t* kSection = kFlacSection;
    static constexpr int32_t kDefault = kFlacDefaultSetting;
    static constexpr const char16_t* kExtension = u".flac";
    static std::string Description() { return std::string("with libFLAC ") + FLAC__VERSION_STRING; }
    static std::string FormatText(int32_t setting) { return FlacFormatText(setting); }

    static std::unique_ptr<TFLACEncoder> Open(const WideString& file, const TStreamFormat& format,
                                              const TEncoderTags& tags)
    {
        const int bits = format.Bits;
        // FLAC's own limits are 8 channels and 655350 Hz. Checking them first means a refused
        // format returns before the output file is created.
        if ((bits != 8 && bits != 16 && bits != 24) || format.Channels < 1 || format.Channels > 8 ||
            format.SampleRate < 1 || format.SampleRate > 655350)
            return nullptr;
        auto e = std::make_unique<TFLACEncoder>();
        e->Bits = bits;
        e->Channels = format.Channels;
        e->Encoder = FLAC__stream_encoder_new();
        if (!e->Encoder) return nullptr;
        // The setters take effect only before the stream is initialised, so they must stay above
        // the init call.
        FLAC__stream_encoder_set_channels(e->Encoder, static_cast<unsigned>(format.Channels));
        FLAC__stream_encoder_set_bits_per_sample(e->Encoder, static_cast<unsigned>(bits));
        FLAC__stream_encoder_set_sample_rate(e->Encoder, static_cast<unsigned>(format.SampleRate));
        FLAC__stream_encoder_set_compression_level(e->Encoder,
                                                   static_cast<unsigned>(FlacLevel(format.Setting)));
        // Duration is in milliseconds here: 180000 at 44100 Hz gives 7938000 samples. The product
        // before the division is 7938000000, past 32 bits, hence the casts. It is only an
        // estimate.
        if (format.Duration > 1)
            FLAC__stream_encoder_set_total_samples_estimate(
                e->Encoder, static_cast<FLAC__uint64>(format.Duration) *
                                static_cast<FLAC__uint64>(format.SampleRate) / 1000);
        e->Comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
        if (!e->Comments) return nullptr;
        for (const auto& [key, value] : VorbisComments(tags, false)) {
            FLAC__StreamMetadata_VorbisComment_Entry entry;
            // The call allocates the entry, and false as the last argument of append hands that
            // memory to the comment block instead of copying it. A pair libFLAC rejects is skipped
            // and the file goes on without it.
            if (FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, key, value.c_str()))
                FLAC__metadata_object_vorbiscomment_append_comment(e->Comments, entry, false);
        }
        // The encoder refers to the block without owning it, so Comments has to live until the
        // encoder is finished.
        FLAC__stream_encoder_set_metadata(e->Encoder, &e->Comments, 1);
        // The stream must exist before the init call, which already writes the FLAC header through
        // WriteOut.
        e->Stream = std::make_unique<TRuvoFileStreamW>(file, TRuvoFileStreamW::fmCreate);
        if (!e->Stream->Valid()) return nullptr;
        if (FLAC__stream_encoder_init_stream(e->Encoder, WriteOut, SeekOut, TellOut, nullptr, e.get()) !=
            FLAC__STREAM_ENCODER_INIT_STATUS_OK)
            return nullptr;
        // Set only once init has succeeded, so that the destructor does not finish an encoder that
        // never began.
        e->started = true;
        return e;
    }

    // Returns the bytes that reached the file during this call, not the bytes consumed. libFLAC
    // gathers samples into blocks, so 0 can mean that no block was complete yet; a failed encode
    // gives 0 too.
    int32_t Write(const uint8_t* pcm, size_t n)
    {
        carry.insert(carry.end(), pcm, pcm + n);
        const size_t sampleBytes = static_cast<size_t>(Bits / 8);
        const size_t frameBytes = sampleBytes * static_cast<size_t>(Channels);
        // With 24-bit stereo a frame is 6 bytes: 4096 gathered bytes make 682 frames, and the last
        // 4 bytes wait in carry for the next call.
        const size_t frames = carry.size() / frameBytes;
        samples.resize(frames * static_cast<size_t>(Channels));
        const uint8_t* p = carry.data();
        for (FLAC__int32& s : samples) {
            // libFLAC wants signed, right-aligned samples. 8-bit PCM is unsigned, so 128 becomes 0
            // and 0 becomes -128. 16-bit takes its sign from the int16_t cast. 24-bit is put in
            // the top three bytes and shifted back down, which extends the sign: FF FF FF becomes
            // FFFFFF00 and then -1.
            if (Bits == 8)
                s = static_cast<FLAC__int32>(p[0]) - 128;
            else if (Bits == 16)
                s = static_cast<int16_t>(p[0] | p[1] << 8);
            else
                s = static_cast<FLAC__int32>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
            p += sampleBytes;
        }
        // The frames are already in samples, so they leave carry whether or not the encoder then
        // accepts them.
        carry.erase(carry.begin(), carry.begin() + static_cast<long>(frames * frameBytes));
        const int64_t before = written;
        if (frames &&
            !FLAC__stream_encoder_process_interleaved(Encoder, samples.data(), static_cast<unsigned>(frames)))
            return 0;
        return static_cast<int32_t>(written - before);
    }

    // Encodes the last short block, then goes back through SeekOut and WriteOut to update the
    // stream info, so Stream must still be open. Clearing started keeps the destructor from
    // finishing twice.
    void Finish()
    {
        FLAC__stream_encoder_finish(Encoder);
        started = false;
    }

    // Also runs when Open gives up halfway, hence the null checks. Stream is a member and outlives
    // this body, so the callbacks can still use it; Comments goes after the encoder that refers to
    // it.
    ~TFLACEncoder()
    {
        if (Encoder) {
            if (started) FLAC__stream_encoder_finish(Encoder);
            FLAC__stream_encoder_delete(Encoder);
        }
        if (Comments) FLAC__metadata_object_delete(Comments);
    }

    static FLAC__StreamEncoderWriteStatus WriteOut(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                                   size_t bytes, uint32_t, uint32_t, void* client)
    {
        auto* e = static_cast<TFLACEncoder*>(client);
        if (e->Stream->Write(buffer, static_cast<int64_t>(bytes)) != static_cast<int64_t>(bytes))
            return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
        // Counts what is written, including the header bytes rewritten at the end, so it is not
        // the file size.
        e->written += static_cast<int64_t>(bytes);
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }
    static FLAC__StreamEncoderSeekStatus SeekOut(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                                 void* client)
    {
        auto* e = static_cast<TFLACEncoder*>(client);
        return e->Stream->Seek(static_cast<int64_t>(offset), SeekOrigin::Begin) ==
                       static_cast<int64_t>(offset)
                   ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                   : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }
    static FLAC__StreamEncoderTellStatus TellOut(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                                 void* client)
    {
        // A seek by 0 from the current place moves nothing and returns the position.
        const int64_t at = static_cast<TFLACEncoder*>(client)->Stream->Seek(0, SeekOrigin::Current);
        if (at < 0) return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
        *offset = static_cast<FLAC__uint64>(at);
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }

    FLAC__StreamEncoder* Encoder = nullptr;
    FLAC__StreamMetadata* Comments = nullptr;
    std::unique_ptr<TRuvoFileStreamW> Stream;
    int Bits = 16, Channels = 2;
    bool started = false;
    int64_t written = 0;
    std::vector<uint8_t> carry;  // a partial frame between writes
    // Interleaved samples, a member so that its memory is reused between calls.
    std::vector<FLAC__int32> samples;
};

}  // namespace

const TRuvoCodecRecordW kFlacRecord = TEncoderRecord<TFLACEncoder>::kRecord;

}  // namespace ruvo::encoders
