// The world-3 duo's controller: the opening, the three hubs that command the partners, the
// phase breaks once both are down, the changes that revive them, the defeat and the clear.
#include "bosses/Boss3World.h"

#include <algorithm>

#include "bosses/BossOpening.h"
#include "bosses/World3BossMarin.h"
#include "gimmicks/PickupKit.h"
#include "core/SaveGlobal.h"
#include "core/Wipe.h"
#include "framework/font/FontTable.h"
#include "framework/sound/SoundGlobals.h"
#include "player/Player.h"
#include "stagecore/Achievements.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using objmath::RandomMod;
using pickupkit::Heroine;
using objmath::RandomUnit;

namespace {
// Active objects of this kind have their Y reduced by one every frame of phase change 1 from its
// frame 20 on.
constexpr int TYPE_WATER = 12;
// Talk ids for the opening talk begun in Appear and the closing talk run by AfterFight.
constexpr int TALK_BEFORE = 7, TALK_AFTER = 8;
// A hub's free play before each command.
constexpr int HUB_WAIT = 150;

constexpr uint16_t PRIORITY_NAME = 33267, PRIORITY_NAME_SHADOW = 33271;
constexpr char16_t DUO_NAME[] = u"蒼海の双星「アクア＆マリン」";

// Either partner kind counts, so every helper below treats the two partners alike.
bool IsPartner(const cEnemyObjectBase& o) { return o.m_Kind == duo::KIND_MARIN || o.m_Kind == duo::KIND_AQUA; }

template <class F>
void ForEachPartner(F&& f) {
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (IsPartner(*o)) f(*o);
}

// Every effect here uses a scale of 1.0 and a trailing 0; only position, kind, value, angle and
// fade vary.
void Effect(float x, float y, int kind, float value, int angle, int intValue = 0, int alpha = 255,
            int alphaStep = 0, float value2 = 0.0f) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, 1.0f, value2, 0);
}

// A null player is skipped instead of played.
void Play(SoundPlayer::CSoundPlayer* player) {
    if (player) static_cast<SoundPlayer::ISound*>(player)->Play();
}

// The burst over a beaten partner.
void BeatenBurst(float x, float y) {
    Effect(x, y, 70, 0.0f, 0);
    // Thirteen kind-72 pieces at 7 plus six times RandomUnit, so a roll of 0.5 gives 10, each at a
    // random angle; then 26 kind-77 pieces and one fading kind-40 piece.
    for (int i = 0; i < 13; ++i) {
        const float v = static_cast<float>(RandomUnit() * 6.0 + 7.0);
        Effect(x, y, 72, v, RandomMod(65537));
    }
    for (int i = 0; i < 26; ++i) {
        const float v = static_cast<float>(RandomUnit() * 5.0 + 3.0);
        Effect(x, y, 77, v, RandomMod(65537));
    }
    const float v = static_cast<float>(RandomUnit() * 8.0 + 4.0);
    Effect(x, y, 40, v, RandomMod(65537), 4, 180, -4, -0.02f);
}
}  // namespace

// The object starts in Appear, so nothing fights until the opening has loaded the tables and run
// the talk.
Boss_3World::Boss_3World() {
    m_Kind = 255;
    m_Radius = 33.0f;
    m_HalfX = 30.0f;
    m_HalfH = 34.0f;
    m_NameId = 1;  // not shown: the controller draws the duo's name itself
    m_Facing = 0;
    m_Angle = 0;
    // Per-phase HP defaults; the phase changes revive the partners to the entry for their phase.
    const float phaseHp[4] = {200.0f, 250.0f, 300.0f, 400.0f};
    for (int i = 0; i < 4; ++i) m_PhaseHp[i] = phaseHp[i];
    m_Hp = m_MaxHp = 200.0f;
    m_HurtsPlayer = 0;
    m_Damageable = 1;
    m_Platform = 0;
    m_PiyoriDecayDelay = m_PiyoriDecayBase = 180;
    m_Terminal = 4.0f;
    BindAction(&Boss_3World::Appear);
}

Boss_3World::~Boss_3World() = default;

std::unique_ptr<cBossBase> CreateBoss_3World() { return std::make_unique<Boss_3World>(); }

// ---- the partners ----

Boss_3World::stPartnersDown Boss_3World::PartnersDown() {
    // A flag is set if any stage object of that kind has no HP left.
    stPartnersDown d;
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o->m_Hp > 0.0f) continue;
        if (o->m_Kind == duo::KIND_MARIN) d.marin = true;
        if (o->m_Kind == duo::KIND_AQUA) d.aqua = true;
    }
    return d;
}

void Boss_3World::SendCommand(int command) {
    ForEachPartner([command](cEnemyObjectBase& o) {
        // State and timer are cleared too, so a partner starts the command from its first step
        // even when the command repeats.
        o.m_Mode = command;
        o.m_State = 0;
        o.m_Timer = 0;
    });
}

void Boss_3World::RevivePartners(int phase) {
    const float hp = m_PhaseHp[phase];
    ForEachPartner([hp](cEnemyObjectBase& o) {
        // Both HP and maximum take the phase value, so each partner's bar comes back full before
        // COMMAND_DOWN is sent.
        o.m_Hp = o.m_MaxHp = hp;
        // The heart flag: each partner drops one heart per phase.
        o.m_MapFloat[4] = 0.0f;
        o.m_HurtsPlayer = 0;
    });
    SendCommand(duo::COMMAND_DOWN);
}

// ---- the table ----

void Boss_3World::LoadParams() {
    LoadBossTables("txt/world03bossHP.txt", "txt/world03bossPiyori.txt");
    m_MaxHp = m_PhaseHp[0];
    m_TrailWait = 0;
    const bool easy = g_EnjoyMode == 1;
    // With m_PhaseHp[0] at 200, each partner gets 200 and the controller 400; in easy mode 160 and
    // 320.
    const float partnerHp = m_PhaseHp[0] * (easy ? 0.8f : 1.0f);
    ForEachPartner([partnerHp](cEnemyObjectBase& o) { o.m_Hp = o.m_MaxHp = partnerHp; });
    // m_TrailHp matches m_Hp so the HUD trail starts full instead of draining.
    m_Hp = m_MaxHp = m_TrailHp = m_PhaseHp[0] * (easy ? 1.6f : 2.0f);
    m_TrailWait = 0;
    m_Stock = 3;
    g_Camera.m_Locked = 0;
    m_Invulnerable = 1;
    m_DrawAngle = 0;
}

void Boss_3World::SetAction(int group, int pattern) {
    // Timer and state reset even when the pair is rejected; an invalid pair, such as group 3
    // pattern 2, keeps the current action.
    m_Timer = 0;
    m_State = 0;
    if (((group == 1 || group == 2) && pattern >= 1 && pattern <= 7) || (group == 3 && pattern == 1))
        m_Action = PatternSlot(group, pattern);
}

// ---- the frame ----

bool Boss_3World::InHub() const {
    return m_Action == &cBossBase::Pattern1_1 || m_Action == &cBossBase::Pattern2_1 ||
           m_Action == &cBossBase::Pattern3_1;
}

void Boss_3World::Update() {
    m_DrawOffsetX = m_DrawOffsetY = 0.0f;
    // The action runs before the hit box update and the velocity step, so a velocity it sets moves
    // her on the same frame.
    RunFrame();
    UpdateHitBox();
    m_X += m_Vx;
    m_Y += m_Vy;
    // Falling more than 120 pixels below the map brings her back above the top at -60.
    if (m_PrevY > static_cast<float>(g_MapHeightPx) + 120.0f) m_Y = -60.0f;
    // Mended: the partners stay down through a phase change until its end revives them, so
    // a both-down test on those frames emptied the new bar at once and broke phase after
    // phase. The test runs while a hub directs the fight.
    if (!InHub()) return;
    const stPartnersDown down = PartnersDown();
    const bool bothDown = down.marin && down.aqua;
    // Both partners down empties the controller's bar, which is what starts the break below.
    if (bothDown) m_Hp = 0.0f;
    if (m_Hp <= 0.5f && bothDown) BreakDuoPhase();
}

void Boss_3World::BreakDuoPhase() {
    g_Camera.StartShake(10, 10);
    // The stock is clamped so repeated breaks never push it below zero.
    if (--m_Stock < 0) m_Stock = 0;
    Play(g_Se_bossbrake);
    g_CharacterManager.ResetEnemyBullets();
    ++m_Phase;
    m_Angle = 0;
    m_Vx = 0.0f;
    m_ParamA = m_ParamB = 0.0f;
    // HP is held at 1 through the change, and the change binds a non-hub action, so the both-down
    // test in Update stops firing.
    m_Hp = 1.0f;
    m_StunFrames = 0;
    m_PiyoriTimer = 0;
    m_PiyoriGauge = 0.0f;
    m_Timer = 0;
    m_State = 0;
    // Phases 1 and 2 lead to the changes that revive the partners; phase 3 is the defeat.
    if (m_Phase == 1) BindAction(&Boss_3World::PhaseChange1);
    else if (m_Phase == 2) BindAction(&Boss_3World::PhaseChange2);
    else if (m_Phase == 3) BindAction(&Boss_3World::PhaseChange3);
}

// ---- the opening and the talks ----

void Boss_3World::Appear() {
    if (!bossopening::InAppearanceWindow(*this)) return;
    ++m_Timer;
    m_Facing = 0;
    m_Invulnerable = 1;
    cPlayer& her = Heroine();
    her.m_Locked = 1;
    bossopening::StepHeldHeroine(her);
    her.m_AnimState = 2;
    g_BossNoDamage = 1;
    // Tables load on the first counted frame, before the talk at frame 60 needs the phase HP.
    if (m_Timer <= 1) LoadParams();
    if (m_Timer == 60) {
        m_DamageRate = 0.5f;
        her.m_AnimState = 0;
        m_Timer = 0;
        m_Phase = 0;
        m_Vx = 0.0f;
        BeginTalk(BOSS_TALK, TALK_BEFORE);
        BindAction(&Boss_3World::StartFight);
    }
}

void Boss_3World::StartFight() { BeginFight(); }

void Boss_3World::AfterFight() { AfterFightTalk(TALK_AFTER, &Boss_3World::OnCleared); }

void Boss_3World::OnCleared() {
    // Unlike worlds 1 and 2, the no-damage banner and its sound come only while it is locked.
    if (m_Timer <= 1) RecordClear(ACH_WORLD3_CLEAR, ACH_WORLD3_BOSS_NO_DAMAGE, true);
    Heroine().m_AnimState = Heroine().m_PrevAnimState = 105;
    // From 60 on the wipe, voice and stage exit are set each frame this action runs.
    if (m_Timer >= 60) {
        g_WipeManager.WipeSet(17);
        Heroine().PlayVoice(4);
        g_StageScene.m_State = STAGE_TO_HUB;
        g_StageScene.m_StateFrames = 0;
    }
}

// ---- the hubs ----

void Boss_3World::EnterHubState(int state) {
    m_State = state;
    m_Timer = 0;
    m_AnimTimer = 0;
}

// State 0, or any state out of range, is the free wait; after HUB_WAIT frames one of the first
// stateCount states is drawn at random, its command is sent on its frame 1, and after its length
// the hub goes back to the wait.
void Boss_3World::RunHub(const stHubState (&states)[4], int stateCount, bool freeFirst) {
    m_HurtsPlayer = 0;
    m_Invulnerable = 1;
    if (m_State <= 0 || m_State > stateCount) {
        if (freeFirst && m_Timer == 1) SendCommand(duo::COMMAND_FREE);
        // With one state the draw is skipped and state 1 is always chosen.
        if (m_Timer >= HUB_WAIT) EnterHubState(stateCount == 1 ? 1 : 1 + RandomMod(stateCount));
        return;
    }
    const stHubState& s = states[m_State - 1];
    if (m_Timer == 1) SendCommand(s.command);
    if (m_Timer >= s.length) EnterHubState(0);
}

void Boss_3World::Pattern1_1() {
    // Each entry is a command and its length in frames: state 3 sends command 3 and holds it for
    // 330 frames.
    static constexpr stHubState kStates[4] = {{1, 360}, {2, 360}, {3, 330}, {4, 330}};
    RunHub(kStates, 4, false);
}

void Boss_3World::Pattern2_1() {
    static constexpr stHubState kStates[4] = {{5, 360}, {6, 360}, {7, 330}, {4, 330}};
    RunHub(kStates, 4, false);
}

void Boss_3World::Pattern3_1() {
    // Only the first entry is read, since stateCount is 1; the zero entries fill the array.
    static constexpr stHubState kStates[4] = {{8, 360}, {0, 0}, {0, 0}, {0, 0}};
    RunHub(kStates, 1, true);
}

// ---- the changes between phases ----

void Boss_3World::ChangePhase(int phase) {
    m_Invulnerable = 1;
    if (m_Timer <= 1) SetupPhaseHp(phase);
    // Kept: from level 3 on the level-scaled HP above stands over this maximum until the
    // refill below brings it down; the HUD bar stops at its frame meanwhile.
    if (m_Timer <= 10) {
        // With a phase HP of 250 the maximum becomes 500, and from frame 60 the refill below adds
        // 1.5 a frame toward it.
        m_MaxHp = 2.0f * m_PhaseHp[phase];
        m_TrailWait = 0;
    }
    if (phase == 1 && m_Timer >= 20) {
        for (const auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Kind == TYPE_WATER && o->m_Active) o->m_Y -= 1.0f;
    }
    // Kind-141 effect at her last position, with value 1 at frame 60 and 2 at frame 110.
    if (phase == 2 && (m_Timer == 60 || m_Timer == 110))
        Effect(m_PrevX, m_PrevY, 141, 0.0f, 0, m_Timer == 60 ? 1 : 2);
    if (m_Timer >= 60) {
        m_Hp = std::min(m_Hp + 1.5f, m_MaxHp);
        m_TrailHp = m_Hp;
    }
    if (m_Timer > HUB_WAIT) {
        RevivePartners(phase);
        m_DamageRate = 0.5f;
        m_Angle = 0;
        m_ParamA = 32768.0f;
        if (phase == 1) {
            // The timer goes on: the new hub leaves its wait on its first frame.
            BindAction(&Boss_3World::Pattern2_1);
        } else {
            // Pattern3_1 needs its timer to pass 1 again to send COMMAND_FREE, so the timer
            // restarts here, unlike the phase 1 path.
            m_Timer = 0;
            m_State = 0;
            BindAction(&Boss_3World::Pattern3_1);
        }
    }
}

void Boss_3World::PhaseChange1() { ChangePhase(1); }

void Boss_3World::PhaseChange2() { ChangePhase(2); }

void Boss_3World::PhaseChange3() {
    m_Invulnerable = 1;
    // Renewed each frame, so the heroine stays invincible and the game slowed for as long as the
    // defeat runs.
    Heroine().m_InvincibleMagicFrames = 10;
    g_SlowFrames = 90;
    m_BossState = BOSS_DEFEATED;
    // A burst over each partner on the first frame and again at frame 80.
    if (m_Timer <= 1 || m_Timer == 80) ForEachPartner([](cEnemyObjectBase& o) { BeatenBurst(o.m_PrevX, o.m_PrevY); });
    if (m_Timer > 160) {
        m_DamageRate = 0.5f;
        m_Timer = 0;
        m_State = 0;
        BindAction(&Boss_3World::AfterFight);
    }
}

// ---- drawing: the HUD only ----

void Boss_3World::Draw() {
    if (m_BossState != BOSS_FIGHTING) return;
    // The name is drawn twice, white above and dark two pixels lower at another priority, as its
    // shadow; nothing shows outside the fight.
    DrawFontText(0, DUO_NAME, 375, 4, PRIORITY_NAME, stColor(0xffffffffu));
    DrawFontText(0, DUO_NAME, 375, 6, PRIORITY_NAME_SHADOW, stColor(0xff202020u));
    DrawBossGauges();
}
