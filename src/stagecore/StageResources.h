// The stages' resident images and sounds: the in-stage list, queued once when a game starts,
// and the four boss and partner sets, each queued the first time a world needs it.
#pragma once

#include "framework/resource/LoadList.h"
#include "sprites/SpriteSetId.h"

// Queues the in-stage images onto the stage scene's image list and its sounds onto its sound
// list; the stage waits for the images (m_ResourcesReady 0 until then).
void LoadStageResources();

// The boss and partner sets world `worldNo` draws and plays, queued each at most once.
void LoadWorldSets(int worldNo);

// Queues the load `loader` makes of `slot` (the slot's image or sheet table, with its
// filtering and blend kind) onto `list`; false when that loader has no load of the slot.
bool QueueSlotLoad(Dorvik::Resource::AsyncLoadResourceList& list, int slot, eSpriteSlotLoader loader);
