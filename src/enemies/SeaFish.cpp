// The fish: swordfish, flashy fish, ball fish, the sunfish and the octopus.
#include <cmath>
#include <memory>

#include "enemies/ObjectCreators.h"
#include "enemies/SeaCreatures.h"
#include "enemies/SeaKit.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/StageGlobals.h"

using seakit::FallSpeed;
using seakit::stSeaRow;

namespace {

// Drawing priority for the octopus's second picture.
constexpr uint16_t PRIORITY_OBJECT = 39767;

// The swimmers' common flags: they reflect at walls and swim through stand-on-top surfaces.
constexpr stSeaRow SwimmerRow(enemykit::stEnemyRow enemy, uint8_t stayInMap = 1) {
    // Members not named here take the values stSeaRow gives them by default, so swimmer rows
    // differ only in the enemy part and stayInMap.
    return {.enemy = enemy, .bounceAtEdges = 0, .reflectAtEdges = 1, .stayInMap = stayInMap, .passThroughTops = 1};
}

constexpr enemykit::stEnemyRow FishRow(int kind, float radius, float halfX, float halfH, float hp, int exp,
                                       int coins, uint8_t platform = 1, uint8_t fixedBox = 0) {
    // Every fish hurts the heroine, can be damaged and can be stomped; only platform use and the
    // fixed box vary, 1 and 0 unless given.
    return {.kind = kind, .facing = 0, .radius = radius, .halfX = halfX, .halfH = halfH, .hp = hp, .exp = exp,
            .coins = coins, .hurtsPlayer = 1, .damageable = 1, .platform = platform, .stompable = 1,
            .fixedBox = fixedBox, .magic = 0};
}

// Both swordfish pass platform 0 and the normal one alone has a fixed box; the angled swordfish
// and the blue flashy fish pass stayInMap 0, the other swimmers keep 1.
const stSeaRow NORMAL_KAJIKI = SwimmerRow(FishRow(105, 30, 60, 25, 10, 6, 7, 0, 1));
const stSeaRow ANGLE_KAJIKI = SwimmerRow(FishRow(106, 16, 20, 17, 10, 6, 7, 0), 0);
const stSeaRow HADE_FISH_AO = SwimmerRow(FishRow(80, 20, 20, 20, 0.5f, 1, 1), 0);
const stSeaRow HADE_FISH_AKA = SwimmerRow(FishRow(81, 20, 20, 20, 0.5f, 1, 1));
const stSeaRow HADE_FISH_KI = SwimmerRow(FishRow(82, 20, 20, 20, 0.5f, 1, 1));
const stSeaRow MARU_FISH_GREEN = SwimmerRow(FishRow(83, 20, 20, 20, 0.9f, 1, 1));
const stSeaRow MARU_FISH_BLUE = SwimmerRow(FishRow(84, 20, 20, 20, 0.9f, 1, 1));
const stSeaRow MARU_FISH_RED = SwimmerRow(FishRow(85, 20, 20, 20, 0.9f, 2, 1));
const stSeaRow MARU_FISH_BLACK = SwimmerRow(FishRow(86, 20, 20, 20, 0.9f, 1, 1));
// The sunfish keeps bouncing at walls and landing on stand-on-top surfaces; a stomp does not hurt it.
const stSeaRow MANBOU = {.enemy = {.kind = 195, .facing = 0, .radius = 33, .halfX = 37, .halfH = 37, .hp = 10,
                                   .exp = 3, .coins = 6, .hurtsPlayer = 1, .damageable = 1, .platform = 1,
                                   .stompable = 0, .fixedBox = 0, .magic = 0},
                         .reflectAtEdges = 1};
constexpr enemykit::stEnemyRow TAKO_ENEMY = {.kind = 87, .facing = 1, .radius = 28, .halfX = 38, .halfH = 29,
                                             .hp = 2, .exp = 4, .coins = 2, .hurtsPlayer = 1, .damageable = 1,
                                             .platform = 1, .stompable = 1, .fixedBox = 0, .magic = 0};
const stSeaRow TAKO = SwimmerRow(TAKO_ENEMY);

// A negative count means out of the water; a positive count while m_InWater is false counts as
// having just left it.
bool OutOfWater(const cEnemyObjectBase& o) { return o.m_WaterFrames < 0; }
bool JustLeftWater(const cEnemyObjectBase& o) { return o.m_WaterFrames > 0 && !o.m_InWater; }

// From rest to the placement speed in steps of 0.1, each time it becomes active.
void SwordfishMove(cEnemyObjectBase& o) {
    // The speed drops to 0 on its first active frames, so each activation starts from rest.
    if (o.m_Timer <= 1) o.m_Vx = 0.0f;
    // It steps 0.1 while at or below the target, so it can end about 0.1 above m_InitialVx: a
    // target of 2 climbs 0.1, 0.2, ... and takes one last step past 2.
    if (o.m_Vx <= o.m_InitialVx) o.m_Vx += 0.1f;
    o.MoveAngle();
}

void DrawSwordfish(cEnemyObjectBase& o, float row) {
    seakit::FaceAlongPath(o);
    if (o.m_AnimTimer >= 27) o.m_AnimTimer = 0;
    // The timer cycles 0..26 and dividing by 7 picks one of four 149-px columns from x 356: timer
    // 15 gives column 2 at x 654.
    seakit::DrawSheetRect(o, 356.0f + 149.0f * static_cast<float>(o.m_AnimTimer / 7), row, 149.0f, 70.0f, 74.0f, 35.0f);
}

void DrawFish(cEnemyObjectBase& o, int sprite, int first, int last) {
    seakit::FaceAlongPath(o);
    seakit::StepFrames(o, first, last);
    o.DrawImage(sprite);
}

// Sinks with the base fall while out of the water; in it the fish's own fall speed rests at 0.
// Answers whether it is in the water.
bool SinkUnlessInWater(cEnemyObjectBase& o) {
    // Out of the water only the base fall acts; callers move the fish themselves only when this
    // answers true.
    if (!o.m_InWater) {
        o.MoveFall();
        return false;
    }
    FallSpeed(o) = 0.0f;
    return true;
}

}  // namespace

NormalKajiki::NormalKajiki() { seakit::ApplySeaRow(*this, NORMAL_KAJIKI); }
void NormalKajiki::Move() { SwordfishMove(*this); }
void NormalKajiki::Draw() { DrawSwordfish(*this, 235.0f); }

AngleKajiki::AngleKajiki() { seakit::ApplySeaRow(*this, ANGLE_KAJIKI); }
void AngleKajiki::Move() { SwordfishMove(*this); }
void AngleKajiki::Draw() { DrawSwordfish(*this, 305.0f); }

HadeFish_Ao::HadeFish_Ao() { seakit::ApplySeaRow(*this, HADE_FISH_AO); }

void HadeFish_Ao::Move() {
    // Set every frame, so it swims through stand-on-top surfaces whatever the row or anything else
    // left in the flag.
    m_PassThroughTops = 1;
    // Out of the water it sinks at 0.3 and the spurt steps below are skipped.
    if (OutOfWater(*this)) {
        seakit::Sink(*this, 0.3f);
        return;
    }
    FallSpeed(*this) = 0.0f;
    MoveAngle();
    // For the first 100 frames of each cycle the speed loses 2% a frame, about 13% of it left by
    // frame 100 (3.0 becomes about 0.4); it then coasts until frame 120, where the timer restarts
    // and the placement speed returns.
    if (m_Timer <= 100) m_Vx *= 0.98f;
    if (m_Timer == 120) {
        m_Timer = 0;
        m_Vx = m_InitialVx;
    }
}

void HadeFish_Ao::Draw() { DrawFish(*this, SPR_HADE_FISH, 0, 2); }

HadeFish_Aka::HadeFish_Aka() { seakit::ApplySeaRow(*this, HADE_FISH_AKA); }

void HadeFish_Aka::Move() {
    float& fall = FallSpeed(*this);
    if (OutOfWater(*this)) {
        m_Vx = 0.0f;
        // The fall grows toward the gravity's side by 0.2 a frame and is held within 10 that way.
        fall += 0.2f * static_cast<float>(g_GravitySign);
        fall = g_GravitySign == -1 ? std::max(fall, -10.0f) : std::min(fall, 10.0f);
        m_Y += fall;
        UpdateHitBox();
    } else {
        // In the water a positive fall eases off by 0.2 a frame, the heading is forced to 49152
        // and mode 0 gains 0.03 speed a frame.
        if (fall > 0.0f) fall -= 0.2f;
        m_Y += fall;
        m_ParamA = 49152.0f;
        if (m_Mode == 0) {
            MoveAngle();
            m_Vx += 0.03f;
        }
    }
    // On leaving the water it is flung with fall -10 and turned half a turn; m_WaterFrames -2
    // sends later frames down the out-of-water branch and keeps this from firing again; under
    // normal gravity the -10 takes 50 frames to reach 0.
    if (JustLeftWater(*this)) {
        m_WaterFrames = -2;
        fall = -10.0f;
        m_ParamA += 32768.0f;
        MoveAngle();
    }
}

void HadeFish_Aka::Draw() { DrawFish(*this, SPR_HADE_FISH, 6, 8); }

HadeFish_Ki::HadeFish_Ki() { seakit::ApplySeaRow(*this, HADE_FISH_KI); }

void HadeFish_Ki::Move() {
    if (OutOfWater(*this)) {
        seakit::Sink(*this, 0.3f);
    } else {
        FallSpeed(*this) = 0.0f;
        if (m_State == 0) {
            MoveAngle();
            // After 240 frames of swimming it switches to homing, m_Angle first taking the current
            // heading.
            if (m_Timer > 239) {
                SetState(1);
                m_Angle = objmath::TruncToInt(m_ParamA);
            }
        } else {
            MoveHoming(150);
            if (m_Timer > 239) SetState(0);
        }
    }
    if (m_WaterFrames >= 1 && !m_InWater) {
        // Back under the surface, the heading mirrored at it.
        m_WaterFrames = 0;
        m_Y = m_PrevY;
        // Mirroring flips the vertical part of the heading: 40000 becomes 25536 and -16384 becomes
        // 16384; a heading of 0 stays.
        if (m_ParamA < 0.0f) {
            m_ParamA = -m_ParamA;
        } else if (m_ParamA > 0.0f) {
            m_ParamA = 65536.0f - m_ParamA;
        }
    }
}

void HadeFish_Ki::Draw() { DrawFish(*this, SPR_HADE_FISH, 3, 5); }

MaruFish_Green::MaruFish_Green() { seakit::ApplySeaRow(*this, MARU_FISH_GREEN); }

void MaruFish_Green::Move() {
    // It patrols only in the water; out of it, it just falls.
    if (SinkUnlessInWater(*this)) PatrolX(0.1f);
}

void MaruFish_Green::Draw() { DrawFish(*this, SPR_MARU_FISH, 0, 2); }

MaruFish_Blue::MaruFish_Blue() { seakit::ApplySeaRow(*this, MARU_FISH_BLUE); }

void MaruFish_Blue::Move() {
    if (!SinkUnlessInWater(*this)) return;
    if (m_Mode == 0) {
        MoveAngle();
    } else if (m_Mode == 1) {
        // The default is written back, so the 1000 stays for later frames.
        if (m_ParamB == 0.0f) m_ParamB = 1000.0f;
        MoveSpin(objmath::TruncToInt(m_ParamB));
    }
}

void MaruFish_Blue::Draw() { DrawFish(*this, SPR_MARU_FISH, 3, 5); }

MaruFish_Red::MaruFish_Red() { seakit::ApplySeaRow(*this, MARU_FISH_RED); }

void MaruFish_Red::Move() {
    if (!SinkUnlessInWater(*this)) return;
    if (m_State == 0) {
        m_Vx = m_InitialVx;
        MoveAngle();
        // It chases from 160 px and gives up only at 280, so a heroine between the two does not
        // switch it back and forth.
        if (m_ParamB == 0.0f) m_ParamB = 160.0f;
        if (DistanceToPlayer(0) <= m_ParamB) {
            SetState(1);
            m_Vx = 0.0f;
            StartBalloon(1);
        }
    } else if (m_State == 1) {
        // From rest it gains 0.02 a frame up to 3, reached after 150 frames.
        m_Vx = std::min(m_Vx + 0.02f, 3.0f);
        MoveHoming(3000);
        if (DistanceToPlayer(0) >= 280.0f) SetState(0);
    }
}

void MaruFish_Red::Draw() {
    // It turns to face its path only on frames whose timer is a multiple of 30.
    if (m_Timer % 30 == 0) seakit::FaceAlongPath(*this);
    seakit::StepFrames(*this, 6, 8);
    DrawImage(SPR_MARU_FISH);
    DrawBalloon();
}

MaruFish_Black::MaruFish_Black() { seakit::ApplySeaRow(*this, MARU_FISH_BLACK); }

void MaruFish_Black::Move() {
    // The count is read by exact value: 0 sinks at 0.3 with nothing else done, -1 turns it half a
    // turn once and sets the count back to 0.
    if (m_WaterFrames == 0) {
        seakit::Sink(*this, 0.3f);
        return;
    }
    FallSpeed(*this) = 0.0f;
    if (m_Mode == 0) MoveAngle();
    if (m_WaterFrames == -1) {
        m_WaterFrames = 0;
        m_ParamA += 32768.0f;
        MoveAngle();
    }
}

void MaruFish_Black::Draw() { DrawFish(*this, SPR_MARU_FISH, 9, 11); }

Manbou::Manbou() { seakit::ApplySeaRow(*this, MANBOU); }

void Manbou::Move() {
    // Any mode but 0 keeps it wholly still.
    if (m_Mode != 0) return;
    if (m_InWater) {
        // The bob phase advances 600 units a frame and wraps at 65536, moving it up to 0.5 px a
        // frame either way.
        m_ParamB = std::fmod(m_ParamB + 600.0f, 65536.0f);
        m_Y += seakit::SinOf(m_ParamB) * 0.5f;
        MoveAngle();
        // Facing is 0 while the horizontal part of its motion is positive, else 1.
        m_Facing = seakit::CosOf(m_ParamA) * m_Vx > 0.0f ? 0 : 1;
        return;
    }
    // Out of the water it slows by 0.1 a frame and stops once at or below 0.2, a negative speed at
    // once: a speed of 1.0 stops after about eight frames.
    if (m_Vx > 0.0f) m_Vx -= 0.1f;
    if (m_Vx <= 0.2f) m_Vx = 0.0f;
    seakit::Sink(*this, 0.3f);
}

void Manbou::Draw() {
    // Always the first picture.
    m_AnimFrame = 0;
    DrawImage(SPR_MANBOU);
}

Tako::Tako() { seakit::ApplySeaRow(*this, TAKO); }

void Tako::Move() {
    // The sway's phase advances 200 units a frame and adds its cosine to x, up to 1 px a frame
    // either way, on top of the heading's motion.
    m_ParamB += 200.0f;
    m_X += seakit::CosOf(m_ParamB);
    MoveAngle();

    static constexpr int MAGIC_BY_MODE[4] = {MAGIC_ICE, MAGIC_CHARGE_WATER, MAGIC_AQUA_BUBBLE, MAGIC_CONTROL_BUBBLE};
    // The carried magic follows the mode only when m_MapFloat[0] is 1 and the mode is 0..3;
    // otherwise it keeps what it had.
    if (m_MapFloat[0] == 1.0f && m_Mode >= 0 && m_Mode < 4) m_CarriedMagic = MAGIC_BY_MODE[m_Mode];

    // The default interval is written back, so every later frame reads 230.
    if (m_MapInt[4] == 0) m_MapInt[4] = 230;
    const int every = m_MapInt[4];
    // The tint goes back to white as each wait ends.
    if (m_Timer == every) SetTint(255, 255, 255);

    const float x = m_PrevX;
    const bool onScreen = IsInView(120.0f);
    // x is the previous x taken before any attack; a shot aims at the heroine from 2 px above and
    // restarts the cycle, while a bubble leaves the timer to the case that fires it.
    const auto shot = [&](int look, float speed) {
        const float aim = static_cast<float>(AngleToPlayer(0));
        enemykit::Fire({.x = x, .y = m_PrevY - 2.0f, .move = EBMOVE_STRAIGHT, .look = look, .speed = speed,
                        .angle = aim});
        m_Timer = 0;
    };
    const auto bubble = [&](int mode) {
        const float aim = static_cast<float>(AngleToPlayer(0));
        enemykit::SpawnActive(506, x, m_PrevY - 5.0f, mode, 1.0f, aim);  // BulletBubble
        PlaySeThrottled(SE_ID_SHOT_M);
    };
    switch (m_Mode) {
        case 0:
            // With the default 230 the ice shot leaves at timer 250 when on screen; off screen the
            // timer keeps counting and it fires as soon as the octopus is back in view.
            if (onScreen && m_Timer >= every + 20) {
                shot(1, 3.0f);
                PlaySeThrottled(SE_ID_ICE);
            }
            break;
        case 1:
            if (onScreen && m_Timer >= every + 40) {
                shot(45, 7.0f);
                PlaySeThrottled(SE_ID_SHOT_M);
            }
            break;
        case 2:
            if (onScreen && (m_Timer == every + 20 || m_Timer == every + 60 || m_Timer == every + 100)) bubble(2);
            // The cycle restarts off screen too.
            if (m_Timer > every + 120) m_Timer = 0;
            break;
        case 3:
            if (onScreen && m_Timer >= every + 40) {
                bubble(3);
                m_Timer = 0;
            }
            break;
        default: break;
    }
}

void Tako::Draw() {
    seakit::FaceAlongPath(*this);
    DrawImage(SPR_TAKO);
    // The second picture sits 100 px above the octopus and 10 px to one side: facing 0 puts it at
    // -10, facing 1 at +10.
    const float x = m_PrevX - g_Camera.m_X - 10.0f + 20.0f * static_cast<float>(m_Facing % 2);
    const float y = m_PrevY - g_Camera.m_Y - 100.0f;
    // A negative mode shows the first picture rather than asking for a frame before it.
    const int frame = m_Mode >= 0 ? m_Mode % 3 : 0;
    // mode % 3 makes mode 3 show the same picture as mode 0.
    DrawSpriteSlotEx(SPR_TAKO_2, frame, x, y, PRIORITY_OBJECT, 0, 0, 0.5f, 0.5f, m_Scale, m_Scale,
                     stColor(255, m_TintR, m_TintG, m_TintB), 1);
}

// Each factory hands its new creature to the caller through unique_ptr.
std::unique_ptr<cEnemyObjectBase> CreateNormalKajiki() { return std::make_unique<NormalKajiki>(); }
std::unique_ptr<cEnemyObjectBase> CreateAngleKajiki() { return std::make_unique<AngleKajiki>(); }
std::unique_ptr<cEnemyObjectBase> CreateHadeFish_Ao() { return std::make_unique<HadeFish_Ao>(); }
std::unique_ptr<cEnemyObjectBase> CreateHadeFish_Aka() { return std::make_unique<HadeFish_Aka>(); }
std::unique_ptr<cEnemyObjectBase> CreateHadeFish_Ki() { return std::make_unique<HadeFish_Ki>(); }
std::unique_ptr<cEnemyObjectBase> CreateMaruFish_Green() { return std::make_unique<MaruFish_Green>(); }
std::unique_ptr<cEnemyObjectBase> CreateMaruFish_Blue() { return std::make_unique<MaruFish_Blue>(); }
std::unique_ptr<cEnemyObjectBase> CreateMaruFish_Red() { return std::make_unique<MaruFish_Red>(); }
std::unique_ptr<cEnemyObjectBase> CreateMaruFish_Black() { return std::make_unique<MaruFish_Black>(); }
std::unique_ptr<cEnemyObjectBase> CreateManbou() { return std::make_unique<Manbou>(); }
std::unique_ptr<cEnemyObjectBase> CreateTako() { return std::make_unique<Tako>(); }
