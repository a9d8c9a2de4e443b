// msgpack-c for the save and stage files, included the same way everywhere (no Boost adaptors
// needed), and the one bounded way of unpacking outside bytes.
#pragma once

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>

#include <cstddef>

// Unpacks the object at `offset` (advanced past it). Lengths are bounded by the bytes left,
// since every element takes at least one byte, so a forged length cannot make msgpack-c
// reserve memory the input cannot fill; nesting stops at `maxDepth`. False on anything
// malformed, cut or over the limits.
bool UnpackBounded(const char* data, size_t size, size_t& offset, msgpack::object_handle& out, size_t maxDepth);
