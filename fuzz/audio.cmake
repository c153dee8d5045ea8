# Streams over in-memory files: demuxing and decoding through the FFmpeg file
# source, with length, seek and a bounded read.
ruvo_fuzz_target(fuzz_audio_stream LIBS ruvo_audio)
