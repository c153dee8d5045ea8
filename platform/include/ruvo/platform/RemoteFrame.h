// The bytes of the remote socket (ruvo_addon.h): a request is 20 bytes,
// little endian (uint32 message, int64 wParam, int64 lParam); the answer an
// int32, followed for a text request by that many bytes. Free of Qt, so the
// fuzz build takes it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ruvo/platform/InstanceFrame.h"

namespace ruvo {

constexpr size_t kRemoteRequestSize = 20;
constexpr size_t kMaxRemoteText = 1u << 20;

std::vector<uint8_t> EncodeRemoteRequest(uint32_t message, int64_t wParam, int64_t lParam);
// Complete once 20 bytes are there; Invalid for more.
TFrameParse DecodeRemoteRequest(const uint8_t* data, size_t size, uint32_t& message, int64_t& wParam,
                                int64_t& lParam);

// The answer; with a text, at most kMaxRemoteText bytes of it.
std::vector<uint8_t> EncodeRemoteAnswer(int32_t answer, const std::string* text = nullptr);
// withText: the request asked for a text. Invalid for a negative or too long
// text count or bytes past the answer.
TFrameParse DecodeRemoteAnswer(const uint8_t* data, size_t size, bool withText, int32_t& answer,
                               std::string* text);

}  // namespace ruvo
