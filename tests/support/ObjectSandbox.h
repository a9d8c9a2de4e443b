// An object sandbox: a stage map built from a text layout (the demo stage format), test-only
// objects whose Move runs one chosen pattern, and a loop that runs the play frame's object
// passes, so a test reads positions and flags frame by frame.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "stagecore/EnemyObjectBase.h"

namespace testsupport {

class cSandboxObject : public cEnemyObjectBase {
public:
    std::function<void(cSandboxObject&)> m_Pattern;
    void Move() override;
};

class cObjectSandbox {
public:
    // Pools, the stage's game mode, gravity down, the view at the map's top-left and the stage in play.
    cObjectSandbox();

    // Empties the stage and places the first map of the layout: its size, tiles (with their
    // cells on the occupancy grid) and, through the installed factory, its objects. False
    // with the parser's message in `error` for a layout that does not parse.
    bool Load(std::string_view layout, std::string* error = nullptr);

    // A live, active object at (x, y) whose Move is the pattern; null pattern: box refresh only.
    cSandboxObject& Add(float x, float y, std::function<void(cSandboxObject&)> pattern = nullptr);

    // One play frame of the objects: activation, Move of the movable ones, the hit pass, Step,
    // the purge.
    void Frame();
    void Run(int frames, const std::function<void(int frame)>& afterFrame = nullptr);
};

// The text of a demo stage's layout (tools/demodata/stages/W_S.txt); empty when missing.
std::string DemoStageLayout(int world, int stage);

// "x=.. y=.. vx=.. vy=.. flags" of an object, for per-frame traces.
std::string TraceLine(const cEnemyObjectBase& o);

}  // namespace testsupport
