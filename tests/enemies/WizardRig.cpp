#include "WizardRig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "core/SaveData.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"
#include "game/ObjectCreators.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "support/ObjectSandbox.h"

namespace wizardtest {

namespace {

// Null outside Run, so probes and TakeBullets record nothing then, though they still kill probes
// and free bullet slots.
std::vector<stSpawn>* s_Records = nullptr;
int s_Frame = 0;
// Set from m_Wizard when Run starts; Relative dereferences it, so every caller checks it first.
const cEnemyObjectBase* s_Wizard = nullptr;

// Offsets are taken from the wizard's previous position, not its current one: with PrevX 300, a
// spawn at x 340 gives dx 40. The absolute y is kept as well, for expectations marked sky.
stSpawn Relative(float x, float y) {
    stSpawn s;
    s.frame = s_Frame;
    s.dx = x - s_Wizard->m_PrevX;
    s.dy = y - s_Wizard->m_PrevY;
    s.y = y;
    return s;
}

// Stands in for the objects a wizard spawns: records its placement on its first Move (the
// frame it was made in) and goes.
class cSpawnProbe : public cEnemyObjectBase {
public:
    void Move() override {
        if (s_Records && s_Wizard) {
            stSpawn s = Relative(m_X, m_Y);
            s.id = m_Kind;
            s.move = m_Mode;
            s.speed = m_Vx;
            s.angle = m_ParamA;
            s_Records->push_back(s);
        }
        // Dying on the first Move makes each probe record exactly once before the purge, and
        // NoCollide keeps it from touching the heroine meanwhile.
        m_Dead = 1;
        m_NoCollide = 1;
    }
};

// m_Kind is set to the factory id, so the record's id names what was spawned.
template <int Id>
std::unique_ptr<cEnemyObjectBase> CreateProbe() {
    auto o = std::make_unique<cSpawnProbe>();
    o->m_Kind = Id;
    o->m_NoCollide = 1;
    return o;
}

// SetObjectCreators is given this table's address, so it is static and outlives the rig; the
// destructor unregisters it.
stObjectCreators s_Table;

// Records the enemy shots made so far this frame and frees their slots.
void TakeBullets() {
    for (auto& b : g_CharacterManager.m_EnemyBullets) {
        if (!b->m_Active) continue;
        if (s_Records && s_Wizard) {
            stSpawn s = Relative(b->m_X, b->m_Y);
            s.id = BULLET;
            s.move = b->m_State;
            s.look = b->m_Look;
            s.speed = b->m_Vx;
            s.angle = static_cast<float>(b->m_Angle);
            s.step = b->m_MapFloat[0];
            s.lifetime = b->m_MapFloat[1];
            s.strength = b->m_Strength;
            s_Records->push_back(s);
        }
        // Clearing Active and State frees the slot, so a shot taken by the sandbox object is not
        // recorded again by Run's call in the same frame.
        b->m_Active = 0;
        b->m_State = 0;
    }
}

std::unique_ptr<testsupport::cObjectSandbox> s_Sandbox;

// The stage is 40 tiles wide, with a solid ceiling row at the top and a two-row floor at the
// bottom.
const char* const LAYOUT =
    "legend # chip 1\n"
    "grid\n"
    "########################################\n"
    "........................................\n"
    "........................................\n"
    "........................................\n"
    "........................................\n"
    "........................................\n"
    "........................................\n"
    "........................................\n"
    "........................................\n"
    "........................................\n"
    "########################################\n"
    "########################################\n";

}  // namespace

cWizardRig::cWizardRig() {
    s_Table = ObjectCreatorTable();
    s_Table.objects[37] = CreateProbe<37>;
    s_Table.objects[405] = CreateProbe<405>;
    s_Table.objects[406] = CreateProbe<406>;
    s_Table.objects[506] = CreateProbe<506>;
    SetObjectCreators(&s_Table);
    s_Sandbox = std::make_unique<testsupport::cObjectSandbox>();
    std::string error;
    EXPECT_TRUE(s_Sandbox->Load(LAYOUT, &error)) << error;
    g_LevelOffset = 0;
    // The view the sky shots start from: the map's top-left screen.
    const float view[6] = {0.0f, 1280.0f, 0.0f, 720.0f, 640.0f, 360.0f};
    std::copy(std::begin(view), std::end(view), g_StageScene.m_View);
    // Before the wizard in the stage list: the bullets it makes are taken after its Move, and the
    // water flag is set before it.
    s_Sandbox->Add(20.0f, 100.0f, [this](testsupport::cSandboxObject&) {
        TakeBullets();
        if (m_InWater && m_Wizard) m_Wizard->m_InWater = 1;
    });
    // The heroine stands 30 above the floor top, away from the wizard's default spot at x 400.
    PutHeroine(200.0f, FLOOR_TOP - 30.0f);
}

cWizardRig::~cWizardRig() {
    s_Records = nullptr;
    s_Wizard = nullptr;
    s_Sandbox.reset();
    SetObjectCreators(nullptr);
}

void cWizardRig::PutHeroine(float x, float y) {
    cPlayerBase& p = PlayerBase();
    p.m_X = p.m_PrevX = x;
    p.m_Y = p.m_PrevY = y;
    p.m_HitOffsetY = 0.0f;
    p.m_DecoyX = p.m_DecoyY = 0.0f;
    p.m_Returning = 0;
}

// paramA is always 0 here. The object made last becomes m_Wizard, the reference for every recorded
// offset, so Place must come before Run.
cEnemyObjectBase& cWizardRig::Place(int id, int mode, float vx, float paramB, float magicSwitch, float x, float y) {
    g_CharacterManager.SpawnObject(id, x, y, mode, vx, 0.0f, paramB, 0, 0, 0, 0, 0, 0, magicSwitch, 0.0f, 0.0f, 0.0f,
                                   1.0f);
    m_Wizard = g_CharacterManager.m_StageObjects.back().get();
    return *m_Wizard;
}

// m_Frame carries on across calls, so frame numbers keep counting. s_Records is reset before the
// return, so the static never points at the returned local.
std::vector<stSpawn> cWizardRig::Run(int frames) {
    std::vector<stSpawn> records;
    s_Records = &records;
    s_Wizard = m_Wizard;
    for (int i = 0; i < frames; ++i) {
        s_Frame = ++m_Frame;
        s_Sandbox->Frame();
        TakeBullets();  // what anything after the wizard made
    }
    s_Records = nullptr;
    return records;
}

std::string Describe(const stSpawn& s) {
    char buf[256];
    if (s.id == BULLET) {
        std::snprintf(buf, sizeof buf,
                      "frame %d bullet dx=%g dy=%g y=%g move=%d look=%d speed=%g angle=%g step=%g life=%g str=%d",
                      s.frame, s.dx, s.dy, s.y, s.move, s.look, s.speed, s.angle, s.step, s.lifetime, s.strength);
    } else {
        // For objects the angle field holds paramA, and move holds the mode.
        std::snprintf(buf, sizeof buf, "frame %d object %d dx=%g dy=%g mode=%d speed=%g paramA=%g", s.frame, s.id,
                      s.dx, s.dy, s.move, s.speed, s.angle);
    }
    return buf;
}

std::string Describe(const stExpect& e) {
    char buf[256];
    // The angle prints as a range. When angleTo is not above angle, both ends show angle, for
    // example 30..30.
    std::snprintf(buf, sizeof buf, "frame %d id %d dx=%g %s=%g move/mode=%d look=%d speed=%g angle=%g..%g step=%g life=%g",
                  e.frame, e.id, e.dx, e.sky ? "y" : "dy", e.dy, e.move, e.look, e.speed, e.angle,
                  e.angleTo > e.angle ? e.angleTo : e.angle, e.step, e.lifetime);
    return buf;
}

namespace {
bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// Values match within 0.01. When angleTo exceeds angle, any angle in that inclusive range passes.
// Bullets must also have strength exactly 1, whatever the expectation says.
bool Matches(const stSpawn& s, const stExpect& e) {
    const bool angle = e.angleTo > e.angle ? (s.angle >= e.angle && s.angle <= e.angleTo) : Near(s.angle, e.angle);
    const bool common = s.frame == e.frame && s.id == e.id && Near(s.dx, e.dx) && Near(e.sky ? s.y : s.dy, e.dy) &&
                        s.move == e.move && Near(s.speed, e.speed) && angle;
    if (e.id != BULLET) return common;
    return common && s.look == e.look && Near(s.step, e.step) && Near(s.lifetime, e.lifetime) && s.strength == 1;
}
}  // namespace

void ExpectSpawns(const std::vector<stSpawn>& got, const std::vector<stExpect>& want) {
    std::ostringstream all;
    for (const stSpawn& s : got) all << "  " << Describe(s) << "\n";
    // The sizes are asserted first, so the loop never indexes past want; on a mismatch the whole
    // recorded list is printed.
    ASSERT_EQ(got.size(), want.size()) << "recorded:\n" << all.str();
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(Matches(got[i], want[i])) << "spawn " << i << "\n  got:  " << Describe(got[i])
                                              << "\n  want: " << Describe(want[i]);
    }
}

namespace {
// Eight zeroed frames on one sheet, shared by every sprite set.
std::array<stSpriteFrame, 8> s_Frames{};
const char16_t* const s_Images[] = {u"sheet.png"};
const stSpriteSheetDef s_Sheet{"wizards", s_Frames, s_Images};
}  // namespace

cSpriteStandIns::cSpriteStandIns() {
    CreateSpriteSets(SPRITE_SET_COUNT);
    for (auto& set : g_SpriteSets) {
        // Stand-in handles: the cache holds none of them, so giving them back does nothing.
        for (int f = 0; f < 8; ++f) set->m_Frames.push_back(cSetImage::Cached(1));
        set->m_SheetDef = &s_Sheet;
    }
}

cSpriteStandIns::~cSpriteStandIns() {
    for (auto& set : g_SpriteSets) set->m_Frames.clear();
    DestroySpriteSets();
}

// Clears the queue, draws o, and maps the first request at the object priority back to its
// sprite-set slot. It writes that request's x scale when scale is non-null, and returns -1 when no
// such request was queued.
int DrawnSet(cEnemyObjectBase& o, float* scale) {
    constexpr uint16_t PRIORITY_OBJECT = 39767;
    g_DrawQueue.clear();
    o.Draw();
    for (const stDrawRequest& r : g_DrawQueue) {
        if (r.m_Priority != PRIORITY_OBJECT) continue;
        for (size_t slot = 0; slot < g_SpriteSets.size(); ++slot) {
            if (g_SpriteSets[slot].get() != r.m_Set) continue;
            if (scale) *scale = r.m_ScaleX;
            return static_cast<int>(slot);
        }
    }
    return -1;
}

// Reads the queue as the last draw left it, without clearing it, and at any priority.
bool QueuedFrom(int slot) {
    for (const stDrawRequest& r : g_DrawQueue) {
        if (r.m_Set == g_SpriteSets[slot].get()) return true;
    }
    return false;
}

// Worked example: h 10 at level 10 gives 100·10/100 + 0.7·10·10 = 80; h 1 at level 1 gives 0.71,
// raised to 1.
float HpAtLevel(float h, int level) {
    const float l = static_cast<float>(level);
    return std::max(1.0f, l * l * h / 100.0f + 0.7f * l * h);
}

float CreatorHpAt(int id, int level) {
    g_LevelOffset = 0;
    // The view the sky shots start from: the map's top-left screen.
    const float view[6] = {0.0f, 1280.0f, 0.0f, 720.0f, 640.0f, 360.0f};
    std::copy(std::begin(view), std::end(view), g_StageScene.m_View);
    g_SaveData.m_Slot = 0;
    g_SaveData.m_SlotValues[0][21] = level;
    for (int tries = 0; tries < 200; ++tries) {
        // The full factory table is used here, not the probe table. Each try makes a fresh object
        // that never enters the stage, applies the level and stops once the drawn level equals the
        // one asked for, failing after 200 tries with HP 0.
        auto o = ObjectCreatorTable().objects[id]();
        o->ApplyLevel();
        if (o->m_Level == level) return o->m_Hp;
    }
    ADD_FAILURE() << "no level " << level << " drawn";
    return 0.0f;
}

}  // namespace wizardtest
