// msgpack-c for the save and stage files, included the same way everywhere (no Boost adaptors
// needed), and the one bounded way of unpacking outside bytes.
#pragma once

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

// A float always as float 32 (0xCA and four bytes, big-endian): msgpack-c's pack_float writes
// a whole value such as 10.0 as an integer.
template <class Stream>
void PackFloat32(msgpack::packer<Stream>& o, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const char bytes[5] = {static_cast<char>(0xCA), static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                           static_cast<char>(bits >> 8), static_cast<char>(bits)};
    o.pack_str_body(bytes, sizeof bytes);  // appends the bytes as they are
}

// Unpacks the object at `offset` (advanced past it). Lengths are bounded by the bytes left,
// since every element takes at least one byte, so a forged length cannot make msgpack-c
// reserve memory the input cannot fill; nesting stops at `maxDepth`. False on anything
// malformed, cut or over the limits.
bool UnpackBounded(const char* data, size_t size, size_t& offset, msgpack::object_handle& out, size_t maxDepth);
