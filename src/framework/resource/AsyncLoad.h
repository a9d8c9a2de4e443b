// Background loading: the graphic cache, screens' load lists and the step loaders that the
// frame loop advances.
#pragma once

#include "framework/resource/AsyncLoader.h"
#include "framework/resource/GraphCache.h"
#include "framework/resource/LoadList.h"
