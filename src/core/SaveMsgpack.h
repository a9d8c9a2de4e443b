// msgpack-c for the save files, included the same way everywhere (no Boost adaptors needed).
#pragma once

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>
