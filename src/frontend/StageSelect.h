// The world-map record lives with the stage, which loads the file of its world and stage.
#pragma once

#include "stagecore/StageSelect.h"
