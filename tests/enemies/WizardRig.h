// A rig for the wizards' tests: a floor (and a ceiling) in the object sandbox, the heroine
// standing where a test puts her, a wizard placed through the factory, and a record of every
// enemy shot and spawned object it makes, frame by frame, relative to its previous position.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stagecore/EnemyObjectBase.h"

namespace wizardtest {

// One spawn call. Bullets have id 400 and carry move, look, speed, angle, step, lifetime and
// strength; objects carry their factory id, mode (in `move`), speed and m_ParamA (in `angle`).
struct stSpawn {
    int frame = 0;
    int id = 0;
    float dx = 0.0f, dy = 0.0f;  // from the wizard's previous position
    float y = 0.0f;              // the absolute y
    int move = 0;
    int look = 0;
    float speed = 0.0f;
    float angle = 0.0f;
    float step = 0.0f;
    float lifetime = 0.0f;
    int strength = 0;
};

// An expected spawn; `sky` compares the absolute y with `dy` instead of the relative one, and
// an `angleTo` above `angle` accepts any angle in between.
struct stExpect {
    int frame;
    int id;
    float dx, dy;
    int move;
    int look;
    float speed;
    float angle;
    float step = 0.0f;
    float lifetime = 0.0f;
    bool sky = false;
    float angleTo = -1.0f;
};

constexpr int BULLET = 400;

// A bullet relative to the wizard; a bullet whose y is absolute (from the sky); an object.
inline stExpect B(int frame, float dx, float dy, int move, int look, float speed, float angle, float step = 0.0f,
                  float life = 0.0f) {
    return {frame, BULLET, dx, dy, move, look, speed, angle, step, life};
}
inline stExpect Sky(int frame, float dx, float y, int look, float speed, float angle, float angleTo = -1.0f) {
    return {frame, BULLET, dx, y, 1, look, speed, angle, 0.0f, 0.0f, true, angleTo};
}
inline stExpect O(int frame, int id, float dx, float dy, int mode, float speed, float paramA) {
    return {frame, id, dx, dy, mode, 0, speed, paramA};
}
constexpr float FLOOR_TOP = 400.0f;   // the floor's top edge (row 10)
constexpr float CEILING_BOTTOM = 40.0f;

class cWizardRig {
public:
    cWizardRig();
    ~cWizardRig();

    // The heroine's aim point at (x, y); her current x too.
    void PutHeroine(float x, float y);
    // A wizard through the factory at (x, y), active at once, with its placement values.
    cEnemyObjectBase& Place(int id, int mode, float vx, float paramB, float magicSwitch, float x = 640.0f,
                            float y = FLOOR_TOP - 30.0f);
    // Keeps the wizard in water (as the water's hit pass would) on every frame.
    void KeepInWater(bool on) { m_InWater = on; }
    // Runs frames and returns what they spawned.
    std::vector<stSpawn> Run(int frames);
    cEnemyObjectBase& Wizard() { return *m_Wizard; }
    int Frame() const { return m_Frame; }

private:
    cEnemyObjectBase* m_Wizard = nullptr;
    bool m_InWater = false;
    int m_Frame = 0;
};

std::string Describe(const stSpawn& s);
std::string Describe(const stExpect& e);
// Compares the records with the table in order; a failure names the first difference.
void ExpectSpawns(const std::vector<stSpawn>& got, const std::vector<stExpect>& want);

// Every sprite set with stand-in frames while it lives, so draws reach the draw queue.
class cSpriteStandIns {
public:
    cSpriteStandIns();
    ~cSpriteStandIns();
};
// The sprite-set slot of the object picture `o.Draw()` queues (-1 none), and its scale.
int DrawnSet(cEnemyObjectBase& o, float* scale = nullptr);
// Whether the last DrawnSet queued anything from the sprite set of `slot`.
bool QueuedFrom(int slot);

// The HP a creator value h has at level L.
float HpAtLevel(float h, int level);
// A new object of type `id` with the level applied at `level` (retries the 0..2 random part).
float CreatorHpAt(int id, int level);

}  // namespace wizardtest
