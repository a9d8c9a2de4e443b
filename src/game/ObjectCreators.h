// The object factory's table of creators, one per class, and its installation into the manager.
#pragma once

#include "stagecore/CharacterManager.h"

const stObjectCreators& ObjectCreatorTable();
void InstallObjectCreators();
