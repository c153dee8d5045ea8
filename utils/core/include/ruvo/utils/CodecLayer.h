// The codec layer of the utilities program: a decoding source (a file a codec
// opens, or a CD track) paired with an encoding target (an output file an
// encoder writes). Sources and targets come from the codec slots of the
// plug-in registry, plug-in libraries first, then the built-in codecs in their
// registration order.
//
// A reader or writer lives for one conversion and is used by one thread at a
// time; opening happens on the user-interface thread, reading and writing on
// the converter's worker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo_codec.h"

namespace ruvo {

class TRuvoPluginManager;
class TRuvoCodecPlugin;

// One entry of the encoder list: a codec and the index of one of its encoders.
struct TEncoderObj {
    const TRuvoCodecPlugin* Plugin = nullptr;
    int Index = 0;
    WideString Name;  // EncoderName, as the list shows it
};

// A decoding source.
class TRuvoReader {
public:
    // Opens the file with the codec's decoder (Tags and Format filled,
    // SourceSize the file's size); IsOpen tells whether it worked.
    TRuvoReader(const WideString& fileName, const TRuvoCodec& codec);
    virtual ~TRuvoReader();
    TRuvoReader(const TRuvoReader&) = delete;
    TRuvoReader& operator=(const TRuvoReader&) = delete;

    // Bytes of the source: the file's size, or the decoded length of a CD track.
    virtual int64_t Size() const { return SourceSize; }
    virtual bool IsOpen() const { return Handle != 0; }
    // Decodes at most size bytes into buffer; count gets the bytes delivered.
    // The result is the progress 0..100, or RUVO_READ_END when nothing more
    // comes (also for a closed source).
    virtual int Read(void* buffer, int32_t size, int32_t& count);
    virtual void Close();

    RUVO_HANDLE Handle = 0;
    TRuvoCodecTags Tags;
    TStreamFormat Format{};
    std::string ModuleName;  // the library that decodes, as the converter shows it
    bool PlugIn = false;     // decoded by a plug-in library, not by the program
    int64_t SourceSize = 0;

protected:
    TRuvoReader() : codec_(static_cast<const TRuvoCodecRecordW*>(nullptr)) {}

private:
    TRuvoCodec codec_;
};

// A CD track: a "cda://DRIVE/INDEX/AudioTrack N.cda" path (or the older
// backslash form), read through the audio library's CD streams.
class TRuvoCDRipper : public TRuvoReader {
public:
    TRuvoCDRipper(const WideString& trackPath, const std::string& programName);
    ~TRuvoCDRipper() override;

    int64_t Size() const override;
    bool IsOpen() const override { return Channel != 0; }
    int Read(void* buffer, int32_t size, int32_t& count) override;
    void Close() override;

    uint32_t Channel = 0;  // the decode-only CD stream
};

// An encoding target. The encoder writes a hidden temporary file in the
// output's folder; only a clean Close gives the output its name, so a job
// that fails, crashes or is killed leaves nothing under it. What a killed
// job leaves under its temporary name goes with the first target of the
// next run in that folder.
class TRuvoWriter {
public:
    TRuvoWriter(const TRuvoCodec& codec, RUVO_HANDLE handle, std::string extension, WideString fileName,
                WideString tempName)
        : Handle(handle),
          Extension(std::move(extension)),
          FileName(std::move(fileName)),
          TempName(std::move(tempName)),
          codec_(codec)
    {
    }
    // A writer never closed is a failed job: its output is removed.
    ~TRuvoWriter();
    TRuvoWriter(const TRuvoWriter&) = delete;
    TRuvoWriter& operator=(const TRuvoWriter&) = delete;

    bool IsOpen() const { return Handle != 0; }
    // The encoder's result: the bytes it wrote to the output.
    int32_t Write(const void* buffer, int32_t count);
    // Finishes the output and renames it to FileName without replacing a
    // file: when that name was taken meanwhile, " (2)", " (3)"... is added
    // and FileName says so. False (and nothing left) when it could not be
    // renamed or was not open. Later writes write nothing.
    bool Close();
    // Finishes the encoder and removes what it wrote.
    void Discard();

    RUVO_HANDLE Handle = 0;
    std::string Extension;  // with the dot
    WideString FileName;    // the output's name (after Close, the one it got)
    WideString TempName;    // the file the encoder writes
    int LockFd = -1;        // holds TempName locked while it is written (-1: none)
    // A file whose comment and pictures the output gets at Close, where its
    // format holds them (a source's, when its tags are carried); empty: none.
    WideString CarryFrom;

private:
    void CloseEncoder();
    void Unlock();
    TRuvoCodec codec_;
};

// Reads a decode-only channel of the audio library the way codec decoders
// report: count gets the bytes; 101 once the channel has ended, else the
// position as a percentage of the length (0 for a length of 0).
int ReadDecodeChannel(uint32_t channel, void* buffer, int32_t size, int32_t& count);

// A source for the file: the first codec whose decoder accepts and opens it
// (plug-ins before built-ins), else a CD track; null when nothing opens it.
std::unique_ptr<TRuvoReader> OpenSource(const TRuvoPluginManager& manager, const WideString& fileName);

// The setting and its text: setting -1 takes the encoder's default; with
// configure the encoder's dialog may change it.
std::pair<int32_t, WideString> EncoderSettings(const TEncoderObj& encoder, int32_t setting, bool configure);

// Opens the encoder for outputName + its extension. An existing file is never
// replaced: the name becomes outputName + "_at_" + "hh-mm-ss" (the current
// time) + extension, and when that is taken too, " (2)", " (3)"... is
// added. Null when the encoder gives no handle or raises; the caller
// reports it.
std::unique_ptr<TRuvoWriter> OpenTarget(const TEncoderObj& encoder, const TRuvoCodecTags& tags,
                                        const TStreamFormat& format, const WideString& outputName);

// Descriptions of the CD drives (devices, then images), at most 27.
std::vector<WideString> ListCDDrives();
// Every encoder of every codec in registry order.
std::vector<TEncoderObj> ListEncoders(const TRuvoPluginManager& manager);
// "*.cda;" and the decoder masks of every codec in registry order.
std::string SupportedInputs(const TRuvoPluginManager& manager);

}  // namespace ruvo
