// FFmpeg's functions, opened at their first use (LazyLibrary.h). Include
// after FFmpeg's own headers.
#pragma once
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include "LazyLibrary.h"

// The library names carry the major versions of the headers compiled against, so struct layouts
// and signatures match the library that is opened. All four names go with each function, so an
// entry below need not say which library holds it.
#define RUVO_FFMPEG(fn)                                                       \
    RUVO_LAZY(fn, "libavformat.so." RUVO_LAZY_STR(LIBAVFORMAT_VERSION_MAJOR), \
              "libavcodec.so." RUVO_LAZY_STR(LIBAVCODEC_VERSION_MAJOR),       \
              "libavutil.so." RUVO_LAZY_STR(LIBAVUTIL_VERSION_MAJOR),         \
              "libswresample.so." RUVO_LAZY_STR(LIBSWRESAMPLE_VERSION_MAJOR))

// The preprocessor does not expand a macro again inside its own expansion, so the inner name still
// means FFmpeg's declared function. A function used but not listed here stays a direct reference
// that the linker must resolve.
#define av_channel_layout_compare RUVO_FFMPEG(av_channel_layout_compare)
#define av_channel_layout_copy RUVO_FFMPEG(av_channel_layout_copy)
#define av_channel_layout_default RUVO_FFMPEG(av_channel_layout_default)
#define av_channel_layout_from_mask RUVO_FFMPEG(av_channel_layout_from_mask)
#define av_channel_layout_uninit RUVO_FFMPEG(av_channel_layout_uninit)
#define av_dict_get RUVO_FFMPEG(av_dict_get)
#define av_find_best_stream RUVO_FFMPEG(av_find_best_stream)
#define av_frame_alloc RUVO_FFMPEG(av_frame_alloc)
#define av_frame_free RUVO_FFMPEG(av_frame_free)
#define av_frame_get_buffer RUVO_FFMPEG(av_frame_get_buffer)
#define av_frame_unref RUVO_FFMPEG(av_frame_unref)
#define av_freep RUVO_FFMPEG(av_freep)
#define av_interleaved_write_frame RUVO_FFMPEG(av_interleaved_write_frame)
#define av_log_set_level RUVO_FFMPEG(av_log_set_level)
#define av_malloc RUVO_FFMPEG(av_malloc)
#define av_max_alloc RUVO_FFMPEG(av_max_alloc)
#define av_opt_set_double RUVO_FFMPEG(av_opt_set_double)
#define av_opt_set_int RUVO_FFMPEG(av_opt_set_int)
#define av_packet_alloc RUVO_FFMPEG(av_packet_alloc)
#define av_packet_free RUVO_FFMPEG(av_packet_free)
#define av_packet_rescale_ts RUVO_FFMPEG(av_packet_rescale_ts)
#define av_packet_unref RUVO_FFMPEG(av_packet_unref)
#define av_read_frame RUVO_FFMPEG(av_read_frame)
#define av_rescale_q RUVO_FFMPEG(av_rescale_q)
#define av_seek_frame RUVO_FFMPEG(av_seek_frame)
// FFmpeg frees option strings such as format_whitelist with its own allocator, so they must be
// copied with this and not point at a literal.
#define av_strdup RUVO_FFMPEG(av_strdup)
#define av_write_trailer RUVO_FFMPEG(av_write_trailer)
#define avcodec_alloc_context3 RUVO_FFMPEG(avcodec_alloc_context3)
#define avcodec_descriptor_get RUVO_FFMPEG(avcodec_descriptor_get)
#define avcodec_find_encoder RUVO_FFMPEG(avcodec_find_encoder)
// Needed after a seek: it drops frames from the old position and lets a drained decoder take
// packets again.
#define avcodec_flush_buffers RUVO_FFMPEG(avcodec_flush_buffers)
#define avcodec_free_context RUVO_FFMPEG(avcodec_free_context)
#define avcodec_open2 RUVO_FFMPEG(avcodec_open2)
#define avcodec_parameters_from_context RUVO_FFMPEG(avcodec_parameters_from_context)
#define avcodec_parameters_to_context RUVO_FFMPEG(avcodec_parameters_to_context)
// AVERROR(EAGAIN) from this asks for more input and is no failure; DecodeUntilPending then sends
// another packet, or a null one to drain.
#define avcodec_receive_frame RUVO_FFMPEG(avcodec_receive_frame)
#define avcodec_receive_packet RUVO_FFMPEG(avcodec_receive_packet)
#define avcodec_send_frame RUVO_FFMPEG(avcodec_send_frame)
#define avcodec_send_packet RUVO_FFMPEG(avcodec_send_packet)
#define avformat_alloc_context RUVO_FFMPEG(avformat_alloc_context)
#define avformat_alloc_output_context2 RUVO_FFMPEG(avformat_alloc_output_context2)
// Leaves a custom pb alone, so ~FileSource calls this first and frees the I/O context afterwards.
#define avformat_close_input RUVO_FFMPEG(avformat_close_input)
#define avformat_find_stream_info RUVO_FFMPEG(avformat_find_stream_info)
#define avformat_free_context RUVO_FFMPEG(avformat_free_context)
#define avformat_new_stream RUVO_FFMPEG(avformat_new_stream)
#define avformat_open_input RUVO_FFMPEG(avformat_open_input)
#define avformat_write_header RUVO_FFMPEG(avformat_write_header)
// The buffer passed in must come from av_malloc, because libavformat may free and replace it. The
// owner therefore releases avio_->buffer, not the pointer it first allocated.
#define avio_alloc_context RUVO_FFMPEG(avio_alloc_context)
#define avio_closep RUVO_FFMPEG(avio_closep)
#define avio_context_free RUVO_FFMPEG(avio_context_free)
#define avio_flush RUVO_FFMPEG(avio_flush)
#define avio_open RUVO_FFMPEG(avio_open)
#define swr_alloc_set_opts2 RUVO_FFMPEG(swr_alloc_set_opts2)
#define swr_convert RUVO_FFMPEG(swr_convert)
#define swr_free RUVO_FFMPEG(swr_free)
#define swr_get_delay RUVO_FFMPEG(swr_get_delay)
// Gives an upper bound that includes samples still buffered in the resampler; Convert sizes
// pending_ by it, then shrinks to what swr_convert returned.
#define swr_get_out_samples RUVO_FFMPEG(swr_get_out_samples)
#define swr_init RUVO_FFMPEG(swr_init)
// Takes effect only between allocating the context and swr_init.
#define swr_set_matrix RUVO_FFMPEG(swr_set_matrix)
