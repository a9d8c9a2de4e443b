/*
 * Runs the stage scene once per frame. Update refreshes the view rectangle, waits for the resource
 * lists and eases the shown money toward the slot's current money. It then dispatches on m_State
 * to play, pause, clear, game over, map change, hub return, talk, shop, options or a boss scene.
 * Start and Restart build a map through ClearStage and LoadStageMap. Start also restores what
 * SaveCheckpoint saved, and Restart places the heroine at the door cell in g_EntryCol/g_EntryRow.
 * Both hand an empty map to TurnAwayUnplayableMap, which leads through STAGE_TO_HUB to the hub or
 * the title. Hooks in g_StageHooks run the shop, talk, options and achievements.
 */
#include "stagecore/StageScene.h"

#include <cmath>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/input/Input.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/util/Random.h"
#include "platform/KitSystem.h"
#include "stagecore/Achievements.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageMap.h"
#include "stagecore/StageResources.h"
#include "stagecore/StageSelect.h"

cStageScene g_StageScene;
stStageHooks g_StageHooks;
// A value of -1 in either means no door entry, and Restart then keeps the position the map's start
// gave. Start and Restart set both back to -1 after use.
int g_EntryCol = -1, g_EntryRow = -1;
// Map phase saved by SaveCheckpoint, which Start puts back when a checkpoint is valid.
int g_MapPhaseCheckpoint = 0;
int g_MagicRingAngle = 0;

namespace {

constexpr int kScrollPointId = 225;
constexpr int kShortMessageId = 208;
constexpr int kAppearBlockId = 129;
constexpr int kHiddenBlockId = 130;
constexpr int kLivesCap = 999;
// Player coordinate meaning no position; EnemyShotsHitPlayer skips its hit test while either
// coordinate equals it.
constexpr float kAbsent = -100.0f;
// Resting x of each game-over letter, copied in by every Start.
constexpr float kGameOverLetterX[GAME_OVER_LETTERS] = {146, 240, 353, 482, 613, 731, 840, 934, 1032};
// Frames STAGE_TO_HUB waits before acting on an ordinary return.
constexpr int kToHubFrames = 60;
// A map that could not be played: its notice shows this long before the way back, which
// closes over its last second.
constexpr int kUnplayableFrames = 150;
// With kUnplayableFrames at 150, the closing wipe starts at frame 90 of that wait.
constexpr int kClosingWipeFrames = 60;
// Where UpdateToHub goes after an unplayable map; LEAVE_NONE marks an ordinary return, which uses
// the shorter wait.
enum { LEAVE_NONE = 0, LEAVE_TO_HUB = 1, LEAVE_TO_TITLE = 2 };

void PlaySe(SoundPlayer::CSoundPlayer* player) {
    if (player) player->Play();
}

// True only while the hold count is exactly 1, so a button held down acts once.
bool Pressed(int button) { return g_ButtonHold[button] == 1; }

// A reference into the current slot's lives. Update checks m_Slot before any state runs, so each
// caller below sees a valid slot.
int& Lives() { return g_SaveData.m_Lives[g_SaveData.m_Slot]; }

// The same three kinds that the map loader treats as colour switch, colour block and shot switch.
bool IsColourObject(int kind) { return kind == 131 || kind == 151 || kind == 174; }

// Opens with wipe 1 when the current pattern is one of the listed ones, and with wipe 0 after any
// other.
void StartOpeningWipe() {
    switch (g_WipeManager.m_Pattern) {
        case 7: case 8: case 10: case 12: case 14: case 15: case 17: g_WipeManager.WipeSet(1); break;
        default: g_WipeManager.WipeSet(0); break;
    }
}

// Spawns the message at the heroine's previous position with `mode` as its first parameter. The
// list size is compared before and after, so the object is activated only if the factory really
// appended one, and no earlier object is touched.
void SpawnShortMessage(int mode) {
    cPlayerBase& p = PlayerBase();
    const size_t before = g_CharacterManager.m_StageObjects.size();
    g_CharacterManager.SpawnObject(kShortMessageId, p.m_PrevX, p.m_PrevY, mode, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0);
    if (g_CharacterManager.m_StageObjects.size() > before) g_CharacterManager.m_StageObjects.back()->m_Active = 1;
}

bool BossLive() { return g_Boss && !g_Boss->m_Dead; }

// After ResetState, slot 2 of the magic power is filled from slot 0 and hp is set to its maximum.
void RefillHeroine() {
    cPlayerBase& p = PlayerBase();
    p.ResetState();
    p.m_MagicPower[2] = p.m_MagicPower[0];
    p.m_Hp = p.m_MaxHp;
}

void CallHook(void (*hook)()) {
    if (hook) hook();
}

}  // namespace

// Marks each fragment that has a value of 1 or more as owned in the current slot's table for the
// current world and stage. When FragmentCell returns null, the loss is reported once for each such
// fragment.
void RecordFragments(const int (&fragments)[3]) {
    cSaveData& d = g_SaveData;
    for (int k = 0; k < 3; ++k) {
        if (fragments[k] < 1) continue;
        // Mended: a stage outside the slot's records lost its fragments without a word.
        if (int* cell = FragmentCell(d.m_Fragments[d.m_Slot], g_WorldNo, g_StageNo, k)) {
            *cell = 1;
        } else {
            ReportStageRecordDropped(g_WorldNo, g_StageNo);
        }
    }
}

// Fades only when there are layers, but both layer indices go back to 0 either way, so later layer
// changes start from the first layer.
void FadeMusicToFirstLayer() {
    if (!g_BgmManager.m_Layers.empty()) g_BgmManager.FadeToLayer(0, 0.005f, 0.0f);
    g_BgmManager.m_ActiveLayer = 0;
    g_BgmManager.m_SelectedLayer = 0;
}

cStageScene::cStageScene() {
    g_OccupancyGrid.Clear();
    ResetMessageWindows();
}

// With a boss present, pause is allowed only in boss state 2, or on world 6 stage 8 once the
// heroine's previous y is past 2040. Without a boss, it is refused only on that stage in map phase
// 5.
bool StagePauseAllowed() {
    const bool lastStage = g_WorldNo == 6 && g_StageNo == 8;
    if (g_Boss) return g_Boss->m_BossState == 2 || (lastStage && PlayerBase().m_PrevY > 2040.0f);
    return !(lastStage && g_MapPhase == 5);
}

// Each row lists, for each prize index, the highest draw that still yields it. Example: bonus 10
// and r = 35. Prizes 0 and 1 are -1, prize 2 needs r ≤ 20 and prize 3 needs r ≤ 50, so the result
// is 3. A bonus with no row, or an r above every bound, gives 0.
int RoulettePrize(int r, int bonus) {
    struct Row {
        int bonus;
        int upTo[8];  // the last draw of each prize; -1: never
    };
    static constexpr Row kTable[] = {
        {0, {10, 30, 60, 90, 100, -1, -1, -1}},
        {10, {-1, -1, 20, 50, 75, 93, 100, -1}},
        {20, {-1, -1, 5, 20, 50, 80, 90, 100}},
    };
    for (const Row& row : kTable) {
        if (row.bonus != bonus) continue;
        for (int p = 0; p < 8; ++p)
            if (row.upTo[p] >= 0 && r <= row.upTo[p]) return p;
    }
    return 0;
}

void cStageScene::Update() {
    CharacterManager& cm = g_CharacterManager;
    // View rectangle: [0] left, [1] right, [2] top, [3] bottom, and [4]/[5] the centre.
    // EnemyShotsHitPlayer, SetGravity and the prize position read it.
    m_View[0] = g_Camera.m_X;
    m_View[1] = g_Camera.m_X + VIEW_WIDTH;
    m_View[2] = g_Camera.m_Y;
    m_View[3] = g_Camera.m_Y + VIEW_HEIGHT;
    m_View[4] = g_Camera.m_X + VIEW_WIDTH / 2;
    m_View[5] = g_Camera.m_Y + VIEW_HEIGHT / 2;

    // The volumes are applied again on every frame on which both lists report loaded, not only the
    // first.
    if (m_ImageLoadList.IsLoaded() && g_StageSelect.m_LoadList.IsLoaded()) {
        m_ResourcesReady = 1;
        if (g_SeGroupe) g_SeGroupe->SetVolume(g_SeVolume / 100.0f);
        if (g_VoiceGroupe) g_VoiceGroupe->SetVolume(g_VoiceVolume / 100.0f);
    }
    // Nothing after this runs until then, drawing included.
    if (!m_ResourcesReady) return;
    // Every step below reads or writes the current slot's record; with no valid slot (a
    // damaged state, never reached from the title) the frame only ends, as for an unknown mode.
    if (static_cast<unsigned>(g_SaveData.m_Slot) >= static_cast<unsigned>(SAVE_SLOTS)) {
        EndFrame(0xFF000000u);
        return;
    }

    if (m_State == STAGE_PLAY) {
        if (g_FreezeFrames > 0) --g_FreezeFrames;
        if (g_SlowFrames > 0) --g_SlowFrames;
    }
    // The state code sees -1 on the first frame after m_State changes, then 0, 1 and so on;
    // PlayFrame does nothing but the SE cooldowns on that -1 frame.
    ++m_StateFrames;
    if (m_State != m_PrevState) m_StateFrames = -1;
    m_PrevState = m_State;

    // The shown money climbs by 1 a frame. It falls by 6 while more than 200 above the target, and
    // by 1 after that. Example: going from 500 to 250 it shows 500, 494 … 452, 446, then 445, 444
    // and so on.
    int& shown = g_SaveData.m_Money[g_SaveData.m_Slot];
    const int target = g_SaveData.m_CurrentMoney;
    if (shown < target) {
        ++shown;
    } else if (shown > target) {
        shown -= shown - target > 200 ? 6 : 1;
    }

    switch (m_State) {
        case STAGE_PLAY: PlayFrame(); break;
        case STAGE_PAUSE: PauseMenu(); break;
        case STAGE_GAME_OVER: UpdateGameOver(); break;
        // Clear runs a reduced step with no control, enemy or bullet movement, and no boss. Only
        // the heroine's motion, hits, camera and object steps run, so her walk-off plays out.
        case STAGE_CLEAR: {
            cPlayerBase& p = PlayerBase();
            cm.UpdateActivation();
            p.Move();
            p.AfterMove();
            cm.HitPass();
            cm.CoinHitPass();
            g_Camera.Update();
            p.EndFrame();
            for (size_t i = 0; i < cm.m_StageObjects.size(); ++i)
                if (cm.m_StageObjects[i]->m_Active) cm.m_StageObjects[i]->Step();
            UpdateClear();
            break;
        }
        case STAGE_MAP_CHANGE: UpdateMapChange(); break;
        case STAGE_TO_HUB: UpdateToHub(); break;
        case STAGE_SAVE_AND_QUIT: SaveAndQuitToTitle(); break;
        // With no options hook, the state falls straight back to a freshly reset pause menu.
        case STAGE_OPTIONS:
            if (g_StageHooks.m_OptionsUpdate) {
                g_StageHooks.m_OptionsUpdate();
            } else {
                m_State = STAGE_PAUSE;
                ResetPauseMenu();
            }
            break;
        case STAGE_SHOP:
            // Counted before the hook is checked, so it also grows on the frame a missing hook
            // sends play back.
            ++g_StageHooks.m_ShopFrames;
            if (g_StageHooks.m_ShopUpdate) {
                g_StageHooks.m_ShopUpdate();
            } else {
                // Nothing bound to run the shop: play goes on rather than hanging here.
                m_State = STAGE_PLAY;
                m_StateFrames = 0;
            }
            break;
        case STAGE_TALK: UpdateTalk(); break;
        // Only the boss updates here, and only while it is alive and not stunned; the heroine and
        // the objects stand still.
        case STAGE_BOSS_SCENE:
            if (BossLive() && g_Boss->m_StunFrames <= 0) CallBoss([](cBossBase& b) { b.Update(); });
            break;
        default: break;
    }

    // These three run whatever the state was: deleted objects are purged after the state's work,
    // then the miss sequence and the drawing.
    cm.PurgeDeleted();
    MissSequence();
    Draw();
}

void cStageScene::PlayFrame() {
    CharacterManager& cm = g_CharacterManager;
    cPlayerBase& p = PlayerBase();
    // An empty stage list means no map is placed yet, so the first play frame builds the stage.
    if (cm.m_StageObjects.empty()) {
        Start();
        // A map that places nothing is turned away by the start; this frame plays no more.
        if (m_State != STAGE_PLAY) return;
    }
    StepSeCooldowns();
    if (m_StateFrames < 0) return;
    if (g_HitStopFrames > 0) --g_HitStopFrames;
    // While a miss is pending, nothing moves and no pause opens; only the switch timers below run.
    if (!m_MissPending) {
        if (Pressed(BTN_MENU) && StagePauseAllowed()) {
            m_StateFrames = 0;
            m_State = STAGE_PAUSE;
            ResetPauseMenu();
            PlaySe(g_Se_menuopen);
        }
        if (g_HitStopFrames <= 0) {
            // Input is skipped while the boss is in state 1 or the heroine is returning, but her
            // movement still runs.
            if (!(g_Boss && g_Boss->m_BossState == 1) && !p.m_Returning) p.Control();
            cm.UpdateActivation();
            p.Move();
            // The loops index by position and read size on every pass, so objects appended during
            // a step are visited in that same pass. Each scroll point whose ParamA matches the
            // route's branch and whose mode matches its node makes the route follow.
            for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
                cEnemyObjectBase& o = *cm.m_StageObjects[i];
                if (o.m_Kind == kScrollPointId && static_cast<int>(o.m_ParamA) == g_ScrollRoute.m_Branch &&
                    o.m_Mode == g_ScrollRoute.m_Node)
                    g_ScrollRoute.Follow();
            }
            if (BossLive() && g_Boss->m_StunFrames <= 0) CallBoss([](cBossBase& b) { b.Update(); });
            // Freeze stops only the objects and the enemy bullets; coins and the heroine's shots
            // keep moving.
            if (g_FreezeFrames <= 0) {
                for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
                    cEnemyObjectBase& o = *cm.m_StageObjects[i];
                    if (!o.m_Active) continue;
                    // A respawning object moves only once its timer reaches 1, and at exactly -60
                    // it creates effect 104 at its place.
                    if (!o.m_Respawns || o.m_Timer >= 1) {
                        o.m_SpeedFieldDone = 0;
                        if (o.m_StunFrames <= 0 && o.m_Hp > 0) o.Move();
                    }
                    if (o.m_Respawns && o.m_Timer == -60)
                        cm.CreateEffect(o.m_X, o.m_Y, 104, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
                }
                for (size_t i = 0; i < cm.m_EnemyBullets.size(); ++i)
                    if (cm.m_EnemyBullets[i]->m_Active) cm.m_EnemyBullets[i]->Move();
            }
            for (size_t i = 0; i < cm.m_Coins.size(); ++i)
                if (cm.m_Coins[i]->m_Active) cm.m_Coins[i]->Move();
            for (size_t i = 0; i < cm.m_PlayerBullets.size(); ++i)
                if (cm.m_PlayerBullets[i]->m_Active) cm.m_PlayerBullets[i]->Update();
            // The heroine's contacts are cleared before AfterMove and this frame's hit passes.
            // Collision then runs in a fixed order: the heroine against objects, enemy bullets
            // (unless frozen), her shots against walls, enemy shots against her, coins and the
            // boss. The camera follows only after all of them.
            p.ClearContacts();
            p.AfterMove();
            cm.HitPass();
            if (g_FreezeFrames <= 0)
                for (size_t i = 0; i < cm.m_EnemyBullets.size(); ++i)
                    if (cm.m_EnemyBullets[i]->m_Active) cm.m_EnemyBullets[i]->Hit();
            for (size_t i = 0; i < cm.m_PlayerBullets.size(); ++i)
                if (cm.m_PlayerBullets[i]->m_Active) cm.m_PlayerBullets[i]->HitWalls();
            EnemyShotsHitPlayer();
            cm.CoinHitPass();
            if (BossLive()) CallBoss([](cBossBase& b) { b.Hit(); });
            g_Camera.Update();
            p.EndFrame();
            for (size_t i = 0; i < cm.m_StageObjects.size(); ++i)
                if (cm.m_StageObjects[i]->m_Active) cm.m_StageObjects[i]->Step();
            for (size_t i = 0; i < cm.m_Coins.size(); ++i)
                if (cm.m_Coins[i]->m_Active) cm.m_Coins[i]->Step();
            if (BossLive()) CallBoss([](cBossBase& b) { b.Step(); });
        }
    }
    // Runs on every play frame past the first, even during a pending miss or a hit stop.
    UpdateSwitchTimers();
}

// Tests each active enemy bullet inside the view, widened by the bullet's radius, against the
// heroine's hit circle, whose centre sits m_HitOffsetY from her y. Example: a bullet of radius 10
// at distance 25 and a hit radius of 16 give 25 ≤ 26, a hit. While magic invincibility lasts, the
// bullet is absorbed with effect 9 and deactivated. Otherwise a bullet with hp above 0 runs the
// hurt hook, deals 20 per point of strength and stays active.
void cStageScene::EnemyShotsHitPlayer() {
    CharacterManager& cm = g_CharacterManager;
    cPlayerBase& p = PlayerBase();
    if (p.m_InvincibleFrames > 0) return;
    for (size_t i = 0; i < cm.m_EnemyBullets.size(); ++i) {
        EnemyBullet& b = *cm.m_EnemyBullets[i];
        if (!b.m_Active) continue;
        const float x = b.m_PrevX, y = b.m_PrevY, r = b.m_Radius;
        if (!(x + r > m_View[0] && x - r < m_View[0] + VIEW_WIDTH && y + r > m_View[2] && y - r < m_View[2] + VIEW_HEIGHT))
            continue;
        if (p.m_X == kAbsent || p.m_Y == kAbsent) continue;
        const float dx = p.m_X - x, dy = p.m_Y + p.m_HitOffsetY - y;
        if (std::sqrt(dx * dx + dy * dy) > static_cast<float>(p.m_HitRadius) + r) continue;
        if (p.m_InvincibleMagicFrames > 0) {
            cm.CreateEffect(p.m_X, p.m_Y, 9, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
            b.m_Active = 0;
        } else if (b.m_Hp > 0) {
            CallHook(g_StageHooks.m_PlayerHurtEffect);
            p.TakeDamage(20 * b.m_Strength);
        }
    }
}

// Counts the frames of a pending miss. Wipe 14 starts at frame 50, and at 110 the miss is counted
// and Start restores the checkpoint. Start clears m_MissPending and m_MissFrames, which ends the
// sequence.
void cStageScene::MissSequence() {
    if (!m_MissPending) return;
    ++m_MissFrames;
    if (m_MissFrames == 50) g_WipeManager.WipeSet(14);
    if (m_MissFrames < 110) return;
    cSaveData& d = g_SaveData;
    ++d.m_Misses[d.m_Slot];
    m_RestoreCheckpoint = 1;
    Start();
    // Unlocked after the start, which hides any banner: unlocked before it, the achievement's
    // banner was never seen.
    if (d.m_Misses[d.m_Slot] >= 100) UnlockAchievement(ACH_MISS_100);
    // Short message 100 appears on start counts 2 and 6 and on every count ending in 9 (9, 19, 29
    // …).
    if (m_StartCount == 2 || m_StartCount == 6 || (m_StartCount + 1) % 10 == 0) SpawnShortMessage(100);
}

void cStageScene::UpdateMapChange() {
    const int old = m_MapChangeFrames++;
    // Only on the first frame is the closing wipe set, and not when pattern 13 is already running;
    // water picks 17 over 7. Restart sets the counter back to 0.
    if (old < 1 && g_WipeManager.m_Pattern != 13) g_WipeManager.WipeSet(PlayerBase().m_InWater ? 17 : 7);
    if (m_MapChangeFrames >= 60) Restart();
}

void cStageScene::StartTalk(int scenario) {
    m_State = STAGE_TALK;
    if (g_StageHooks.m_TalkStart) g_StageHooks.m_TalkStart(scenario);
}

void cStageScene::UpdateTalk() {
    CallHook(g_StageHooks.m_TalkUpdate);
    // With no finished hook, a talk ends on its first update.
    if (!g_StageHooks.m_TalkFinished || g_StageHooks.m_TalkFinished()) {
        CallHook(g_StageHooks.m_TalkEnd);
        m_State = STAGE_PLAY;
    }
}

// Any value other than 1 or -1 is ignored. Under -1 each tile's box top and bottom trade places,
// so m_BoxTop holds the larger y.
void cStageScene::SetGravity(int sign) {
    if (sign != 1 && sign != -1) return;
    g_GravitySign = sign;
    CharacterManager& cm = g_CharacterManager;
    for (auto& tile : cm.m_Tiles) {
        const float top = tile->m_Y - tile->m_HalfSize, bottom = tile->m_Y + tile->m_HalfSize;
        tile->m_BoxTop = sign == 1 ? top : bottom;
        tile->m_BoxBottom = sign == 1 ? bottom : top;
    }
    cm.CreateEffect(m_View[4], m_View[5], 165, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
    for (auto& shot : cm.m_PlayerBullets)
        if (shot->m_Kind == 0 || shot->m_Kind == 41) shot->m_Angle += 32768;
}

void cStageScene::UpdateSwitchTimers() {
    // Frozen frames stop both timers. During slow frames the timers run only on odd counts, which
    // halves their speed.
    if (g_FreezeFrames > 0) return;
    if (g_SlowFrames > 0 && g_SlowFrames % 2 == 0) return;
    CharacterManager& cm = g_CharacterManager;
    auto cellOf = [](const cEnemyObjectBase& o, int value) {
        // (x − 20) / 40 maps a tile centre back to its cell: x = 140 gives column 3.
        g_OccupancyGrid.Set(static_cast<int>((o.m_X - 20) / 40), static_cast<int>((o.m_Y - 20) / 40), value);
    };
    // When the timer reaches 0, every appear block goes to mode 0, its cell is set to 0 and effect
    // 9 appears; hidden blocks go to mode 0 with their cell set to 1.
    if (m_AppearBlockFrames > 0 && --m_AppearBlockFrames == 0) {
        for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
            cEnemyObjectBase& o = *cm.m_StageObjects[i];
            if (o.m_Kind != kAppearBlockId) continue;
            o.m_Mode = 0;
            cellOf(o, 0);
            cm.CreateEffect(o.m_X, o.m_Y, 9, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
        }
    }
    if (m_HiddenBlockFrames > 0 && --m_HiddenBlockFrames == 0) {
        for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
            cEnemyObjectBase& o = *cm.m_StageObjects[i];
            if (o.m_Kind != kHiddenBlockId) continue;
            o.m_Mode = 0;
            cellOf(o, 1);
        }
    }
}

void cStageScene::ResetClearLetters() {
    for (int i = 0; i < CLEAR_LETTERS; ++i) {
        m_ClearLetterY[i] = -100.0f;
        m_ClearLetterX[i] = 0.0f;
        m_ClearLetterAlpha[i] = 0;
        m_ClearLetterVy[i] = 0.0f;
    }
}

void cStageScene::Start() {
    // The world's sets are queued before the map loads, so a boss placed by the map has its
    // resources on the lists.
    LoadWorldSets(g_WorldNo);
    cPlayerBase& p = PlayerBase();
    CharacterManager& cm = g_CharacterManager;
    cSaveData& d = g_SaveData;
    FadeMusicToFirstLayer();
    p.EnterStage();
    p.ResetState();
    // Every start begins under normal gravity, a checkpoint taken upside down too: the
    // checkpoint's gravity is overwritten here before the restore reads it (kept as the game has it).
    g_GravitySign = 1;
    m_CheckpointGravity = 1;
    m_GameOverPhase = 0;
    m_GameOverFrames = 0;
    for (int i = 0; i < GAME_OVER_LETTERS; ++i) {
        m_GameOverLetterY[i] = 730.0f;
        m_GameOverLetterVy[i] = 0.0f;
        m_GameOverLetterX[i] = kGameOverLetterX[i];
    }
    ResetPauseMenu();
    m_HudAlpha = 255;
    m_TalkStrip.m_Locked = 0;
    m_Notice.m_Active = 0;
    m_SecretExit = 0;
    m_MissPending = 0;
    m_MapChangeFrames = 0;
    m_ClearTitleFrames = 0;
    g_EntryCol = -1;
    g_EntryRow = -1;

    ClearStage();
    // A valid checkpoint reloads the checkpoint's stage number in world 1 at the saved map phase.
    // Otherwise the current world and stage start at phase 0.
    if (m_CheckpointValid) {
        g_MapPhase = g_MapPhaseCheckpoint;
        g_WorldNo = 1;
        g_StageNo = m_CheckpointStage;
    } else {
        g_MapPhase = 0;
    }
    cm.ResetPlayerBullets();
    LoadStageMap();
    // On a turned-away map the state is already STAGE_TO_HUB, and nothing below runs.
    if (TurnAwayUnplayableMap()) return;
    // Counted only now: a map that cannot be played is no stage start.
    ++m_StartCount;
    ++g_StageStartCount;
    m_LeaveUnplayable = LEAVE_NONE;
    if (m_CheckpointValid) {
        g_BossNoDamage = 0;
        g_ScrollRoute.m_Speed = g_ScrollRoute.m_SavedSpeed;
        g_ScrollRoute.m_Angle = g_ScrollRoute.m_SavedAngle;
        g_ScrollRoute.m_Branch = g_ScrollRoute.m_SavedBranch;
        g_ScrollRoute.m_Node = g_ScrollRoute.m_SavedNode;
        g_Camera.m_ScrollMode = g_Camera.m_CheckpointMode;
        g_LevelOffset = m_CheckpointLevelOffset;
        // The camera position is restored only when the restored route speed is nonzero.
        if (g_ScrollRoute.m_Speed != 0.0f) {
            g_Camera.m_X = g_Camera.m_CheckpointX;
            g_Camera.m_Y = g_Camera.m_CheckpointY;
        }
        g_GravitySign = m_CheckpointGravity;
        // Each colour object takes the on/off state its colour had at the checkpoint. Objects
        // whose colour is outside 0–2 keep what LinkColourSwitches gave them.
        for (int c = 0; c < 3; ++c)
            for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
                cEnemyObjectBase& o = *cm.m_StageObjects[i];
                if (IsColourObject(o.m_Kind) && static_cast<int>(o.m_ParamA) == c) o.m_Mode = m_ColourSwitchOn[c];
            }
        int x = static_cast<int>(p.m_RestartX), y = static_cast<int>(p.m_RestartY);
        p.SetPosition(x, y);
        // 30 frames of invincibility after a restore; a fresh start instead sets the boss
        // no-damage flag, which a restore clears.
        p.m_InvincibleFrames = 30;
    } else {
        g_BossNoDamage = 1;
    }
    ResetCameraToScrollPoint();

    m_ClearPhase = m_ClearFrames = 0;
    m_GameOverPhase = m_GameOverFrames = 0;
    g_HitStopFrames = 0;
    m_PauseCursor = 0;
    g_FreezeFrames = g_SlowFrames = 0;
    m_MissFrames = 0;
    m_AppearBlockFrames = m_HiddenBlockFrames = 0;
    m_StateFrames = 0;
    StartOpeningWipe();
    ResetMessageWindows();
    ResetClearLetters();

    for (int k = 0; k < 3; ++k) {
        // Values 0 and 1 from the last run become 0 and other values are kept. Then every fragment
        // already owned in the slot for this stage shows as 1.
        if (m_StageFragments[k] == 0 || m_StageFragments[k] == 1) m_StageFragments[k] = 0;
        const int* owned = FragmentCell(d.m_Fragments[d.m_Slot], g_WorldNo, g_StageNo, k);
        if (owned && *owned) m_StageFragments[k] = 1;
    }
    m_State = STAGE_PLAY;
    // Counted in the current slot: the title's slot cursor, which the count once used, can
    // differ from it when play did not start from the title.
    if (int* tries = StageCell(d.m_StageTries[d.m_Slot], g_WorldNo, g_StageNo)) ++*tries;
    // The result table is counted only within world 0–19 and stage 0–9.
    if (g_WorldNo >= 0 && g_WorldNo < 20 && g_StageNo >= 0 && g_StageNo < 10) ++g_ResultSave.m_StageStarts[g_WorldNo][g_StageNo];
    cm.RefreshTileShapes();
    m_RestoreCheckpoint = 0;
    // Done again because LoadStageMap started the map's own music after the first call.
    FadeMusicToFirstLayer();
}

void cStageScene::Restart() {
    // Mended: only a start queued a world's boss and partner sets, so a world entered through
    // doors alone (the last boss's shaft behind 6-6's door) met its boss with nothing to draw
    // or play. Each set is still queued once per run.
    LoadWorldSets(g_WorldNo);
    cPlayerBase& p = PlayerBase();
    CharacterManager& cm = g_CharacterManager;
    cSaveData& d = g_SaveData;
    ClearStage();
    // The level offset follows the stage number, and the slot's progress is raised to it when it
    // is larger.
    g_LevelOffset = g_StageNo;
    if (static_cast<unsigned>(g_LevelOffset) > static_cast<unsigned>(d.m_Progress[d.m_Slot]))
        d.m_Progress[d.m_Slot] = g_LevelOffset;
    LoadStageMap();
    if (TurnAwayUnplayableMap()) return;
    p.ResetState();
    // Door entry: column 3, row 5 puts her at (140, 220).
    if (g_EntryCol != -1 && g_EntryRow != -1) {
        int x = g_EntryCol * TILE_SIZE + TILE_SIZE / 2, y = g_EntryRow * TILE_SIZE + TILE_SIZE / 2;
        p.SetPosition(x, y);
    }
    g_EntryCol = g_EntryRow = -1;
    ResetCameraToScrollPoint();
    g_HitStopFrames = 0;
    StartOpeningWipe();
    m_TalkStrip.m_Locked = 0;
    m_MapChangeFrames = 0;
    m_ClearPhase = m_ClearFrames = m_ClearTitleFrames = 0;
    ResetClearLetters();
    m_State = STAGE_PLAY;
    cm.RefreshTileShapes();
    FadeMusicToFirstLayer();
    // The restart message shows only when there is no boss: 104 for m_RestartMessage 0, 103 for 1,
    // and none for any other value.
    if (!g_Boss) {
        if (m_RestartMessage == 0) SpawnShortMessage(104);
        else if (m_RestartMessage == 1) SpawnShortMessage(103);
    }
    CallHook(g_StageHooks.m_ShopVisitReset);
}

// Mended: a map that placed no stage object (its file missing, unreadable, cut or without a
// main map, or a layout with no object at all) was set up again on every play frame, counting a
// start and a try into the slot each time, with nothing in the log and the heroine held at the
// first frame of the opening. It is now turned away once: one line in the log saying why, the
// notice, and after it the way back to the hub, or to the title when the hub is the map.
bool cStageScene::TurnAwayUnplayableMap() {
    // A fault from the reader comes first. Without one, an empty stage list in stage mode is the
    // reason.
    const char* why = StageMapFault();
    if (!why) {
        // Every way into a stage enters the stage's mode first. Started outside it, the scene
        // would find its objects filed elsewhere by the factory, so an empty stage list proves
        // nothing there; the first play frame, which starts an empty stage again in that mode,
        // judges the map then.
        if (g_GameMode != GAME_MODE_STAGE || !g_CharacterManager.m_StageObjects.empty()) return false;
        why = "its map places no object";
    }
    // The hub is world 1 stage 0, so a hub that cannot be played leaves for the title instead of
    // itself.
    const bool hub = g_WorldNo == 1 && g_StageNo == 0;
    KitLogError("stage/" + std::to_string(g_WorldNo) + "_" + std::to_string(g_StageNo) + ".dsm cannot be played: " +
                why + (hub ? "; back to the title" : "; back to the hub"));
    m_LeaveUnplayable = hub ? LEAVE_TO_TITLE : LEAVE_TO_HUB;
    // The slot is saved on the way back: with the hub as its place, not a map that cannot be
    // played (a map of world 0 would even have left the slot looking empty).
    g_WorldNo = 1;
    g_StageNo = 0;
    g_MapPhase = 0;
    m_MissPending = 0;
    m_RestoreCheckpoint = 0;
    // Clear and miss state are dropped, so the hub return starts from a plain state.
    m_ClearPhase = m_ClearFrames = 0;
    ResetClearLetters();
    m_State = STAGE_TO_HUB;
    m_StateFrames = 0;
    // Opened, so the notice can be read before the way back closes the screen again.
    StartOpeningWipe();
    ShowNotice(NOTICE_STAGE_UNPLAYABLE);
    return true;
}

// Saves everything Start restores: level offset, map phase, scroll route, gravity, camera position
// and scroll mode, restart point, stage number and colour switch states. It also records the
// fragments collected so far into the slot.
void cStageScene::SaveCheckpoint(float x, float y) {
    cPlayerBase& p = PlayerBase();
    CharacterManager& cm = g_CharacterManager;
    cm.CreateEffect(x, y, 85, 50.0f, 0, 5, 60, 0, 1.0f, 0.0f, 0);
    PlaySe(g_Se_secretmoon);
    // The voice plays only in play; other states save without it.
    if (m_State == STAGE_PLAY) p.PlayVoice(7);
    m_CheckpointLevelOffset = g_LevelOffset;
    g_MapPhaseCheckpoint = g_MapPhase;
    g_ScrollRoute.m_SavedSpeed = g_ScrollRoute.m_Speed;
    g_ScrollRoute.m_SavedAngle = g_ScrollRoute.m_Angle;
    g_ScrollRoute.m_SavedBranch = g_ScrollRoute.m_Branch;
    g_ScrollRoute.m_SavedNode = g_ScrollRoute.m_Node;
    m_CheckpointGravity = g_GravitySign;
    g_Camera.m_CheckpointX = g_Camera.m_X;
    g_Camera.m_CheckpointY = g_Camera.m_Y;
    g_Camera.m_CheckpointMode = g_Camera.m_ScrollMode;
    p.m_RestartX = x;
    p.m_RestartY = y;
    m_CheckpointValid = 1;
    m_CheckpointStage = g_StageNo;
    // In enjoy mode it heals 6 while hp is at most the slot's maximum.
    if (g_EnjoyMode == 1 && p.m_Hp <= g_SaveData.m_MaxHp[g_SaveData.m_Slot]) p.Heal(6);
    RecordFragments(m_StageFragments);
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *cm.m_StageObjects[i];
        const int c = static_cast<int>(o.m_ParamA);
        // Objects are read in list order, so the last object of each colour decides that colour's
        // saved state.
        if (IsColourObject(o.m_Kind) && c >= 0 && c < 3) m_ColourSwitchOn[c] = o.m_Mode;
    }
    CallHook(g_StageHooks.m_CheckStarFragmentAchievements);
}

void cStageScene::UpdateGameOver() {
    ++m_GameOverFrames;
    // Phase 0 runs once: it stops the music and layers, plays the game-over sound and deactivates
    // every effect. Phase 2 takes decide or cancel only after frame 90 and starts wipe 13.
    if (m_GameOverPhase == 0) {
        m_GameOverPhase = 2;
        if (g_BgmPlayer) g_BgmPlayer->Stop();
        g_BgmManager.StopLayers();
        PlaySe(g_Se_gameover);
        for (auto& effect : g_CharacterManager.m_Effects) effect->m_Active = 0;
    } else if (m_GameOverPhase == 2) {
        if (m_GameOverFrames > 90 && (Pressed(BTN_DECIDE) || Pressed(BTN_CANCEL))) {
            m_GameOverFrames = 0;
            m_GameOverPhase = 3;
            g_WipeManager.WipeSet(13);
        }
    } else if (m_GameOverPhase == 3 && m_GameOverFrames > 60) {
        m_PauseFrames = 0;
        m_PauseCursor = 0;
        cPlayerBase& p = PlayerBase();
        RefillHeroine();
        p.m_MagicKind[0] = p.m_MagicKind[1] = 0;
        CallHook(g_StageHooks.m_BindMagicShot);
        g_WorldNo = 1;
        g_StageNo = 0;
        g_MapPhase = 0;
        Restart();
        Lives() = kLivesCap;
        g_SaveData.Save();
    }
}

void cStageScene::UpdateToHub() {
    // An ordinary return acts after frame 60. An unplayable map waits past frame 150, with wipe 14
    // starting at frame 90.
    const int wait = m_LeaveUnplayable != LEAVE_NONE ? kUnplayableFrames : kToHubFrames;
    if (m_LeaveUnplayable != LEAVE_NONE && m_StateFrames == wait - kClosingWipeFrames) g_WipeManager.WipeSet(14);
    if (m_StateFrames <= wait) return;
    // Going to the title skips the reload; the save-and-quit state saves and switches mode on the
    // next frame.
    if (m_LeaveUnplayable == LEAVE_TO_TITLE) {
        m_LeaveUnplayable = LEAVE_NONE;
        m_State = STAGE_SAVE_AND_QUIT;
        return;
    }
    m_LeaveUnplayable = LEAVE_NONE;
    m_PauseFrames = 0;
    m_PauseCursor = 0;
    g_SaveData.Save();
    ClearStage();
    for (int k = 0; k < 3; ++k) {
        m_StageFragments[k] = 0;
        m_ColourSwitchOn[k] = 0;
    }
    RefillHeroine();
    m_CheckpointValid = 0;
    g_WorldNo = 1;
    g_StageNo = 0;
    g_MapPhase = 0;
    // The 1UP sound plays only while cooldown 18 is clear, and adds 3 frames to it.
    if (g_SeCooldown[18] <= 0) {
        PlaySe(g_Se_1UP);
        g_SeCooldown[18] += 3;
    }
    // Any count of 0 or more ends at 999; -5 becomes 994. Only a count of -999 or less stays at or
    // below 0 and leads to the game over.
    Lives() += kLivesCap;
    const bool gameOver = Lives() <= 0;
    if (Lives() > kLivesCap) Lives() = kLivesCap;
    Restart();
    // After the reload, which sets play: lives still at 0 or below end in the game over.
    if (gameOver) m_State = STAGE_GAME_OVER;
}

void cStageScene::UpdateClear() {
    cPlayerBase& p = PlayerBase();
    CharacterManager& cm = g_CharacterManager;
    cSaveData& d = g_SaveData;
    ++m_ClearFrames;
    switch (m_ClearPhase) {
        // Runs once. Each damageable object still alive bursts into 5 of effect 28 and is marked
        // dead, the shots are cleared, and the clear (the B table for a secret exit) and the
        // fragments are recorded.
        case 0: {
            for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
                cEnemyObjectBase& o = *cm.m_StageObjects[i];
                if (!o.m_Damageable || o.m_Dead) continue;
                for (int k = 0; k < 5; ++k) cm.CreateEffect(o.m_X, o.m_Y, 28, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
                o.m_Dead = 1;
            }
            cm.ResetEnemyBullets();
            cm.ResetPlayerBullets();
            m_ClearPhase = 1;
            m_ClearFrames = 0;
            m_Prize = 0;
            m_PrizeX = m_PrizeY = 0.0f;
            // 0, 10 or 20, one 10 for each magic held, which picks the matching RoulettePrize row.
            m_PrizeBonus = (p.m_MagicKind[0] != 0 ? 10 : 0) + (p.m_MagicKind[1] != 0 ? 10 : 0);
            g_BgmManager.Play(25);
            if (int* clears = StageCell(m_SecretExit == 1 ? d.m_StageClearsB[d.m_Slot] : d.m_StageClears[d.m_Slot],
                                        g_WorldNo, g_StageNo)) {
                ++*clears;
            } else {
                ReportStageRecordDropped(g_WorldNo, g_StageNo);
            }
            RecordFragments(m_StageFragments);
            CallHook(g_StageHooks.m_CheckStarFragmentAchievements);
            // Clearing 4-10 by the secret exit moves the current world and stage to 5-1 before the
            // later phases.
            if (g_WorldNo == 4 && g_StageNo == 10 && m_SecretExit == 1) {
                g_WorldNo = 5;
                g_StageNo = 1;
            }
            static constexpr int kWidths[CLEAR_LETTERS] = {100, 111, 98, 101, 71, 102, 87, 73, 101, 96};
            static constexpr float kX[CLEAR_LETTERS] = {207, 277, 381, 468, 569, 677, 745, 831, 898, 994};
            for (int i = 0; i < CLEAR_LETTERS; ++i) {
                m_ClearLetterWidth[i] = kWidths[i];
                m_ClearLetterX[i] = kX[i];
                m_ClearLetterY[i] = 40.0f;
                m_ClearLetterVy[i] = 0.0f;
                m_ClearLetterAlpha[i] = 0;
                m_ClearLetterTint[i] = 64;
            }
            m_ClearStarSize = m_ClearStarFrame = 0;
            m_ClearStarHeight = m_ClearStarSpeed = 0.0f;
            break;
        }
        case 1: {
            // Walks her right 2 px a frame. Before frame 100, reaching 160 px from the map's right
            // edge jumps the count to 100. Coming within 30 px of the floor edge (the map's
            // bottom, or its top under reversed gravity) jumps it to 160. The walk ends on landing
            // at 100 or more, or at 160 in any case.
            p.m_X += 2.0f;
            p.m_GravityScale = 1.0f;
            p.m_AnimState = p.m_OnGround ? 2 : 6;
            if (m_ClearFrames < 100) {
                const bool nearFloor = g_GravitySign > 0 ? p.m_Y > g_MapHeightPx - 30 : p.m_Y < 30;
                if (p.m_X > g_MapWidthPx - 160) m_ClearFrames = 100;
                if (nearFloor) m_ClearFrames = 160;
            }
            if ((m_ClearFrames >= 100 && p.m_OnGround) || m_ClearFrames >= 160) {
                p.m_AnimCounter = 0;
                p.m_AnimState = 104;
                m_ClearPhase = 2;
                m_ClearFrames = 0;
            }
            break;
        }
        case 2:
            if (m_ClearFrames > 135) {
                PlaySe(g_Se_boxopen);
                m_ClearPhase = 3;
                m_ClearFrames = 0;
                // The draw is 0–100, half the random value taken modulo 101; the prize's screen
                // position comes from her previous position minus the view's corner.
                m_Prize = RoulettePrize(static_cast<int>((GetRandom() / 2) % 101), m_PrizeBonus);
                m_PrizeX = p.m_PrevX - m_View[0] + 34;
                m_PrizeY = p.m_PrevY - m_View[2] - (g_GravitySign > 0 ? 60 : 0);
            }
            break;
        case 3:
            // The prize rises 2 px a frame for 70 frames (falls under reversed gravity) and pays
            // at frame 70. Prizes 0–4 give 1, 10, 30, 50 or 100 money; prizes 5–7 give 1, 3 or 5
            // lives.
            if (m_ClearFrames <= 70) m_PrizeY -= 2.0f * g_GravitySign;
            if (m_ClearFrames == 70) {
                static constexpr int kMoney[5] = {1, 10, 30, 50, 100};
                static constexpr int kLives[3] = {1, 3, 5};
                if (m_Prize < 5) {
                    d.m_CurrentMoney += kMoney[m_Prize];
                    d.m_MoneyEarned[d.m_Slot] += kMoney[m_Prize];
                    if (d.m_CurrentMoney > MONEY_CAP) d.m_CurrentMoney = MONEY_CAP;
                } else {
                    // Not capped here: the next operation that caps the lives does it (kept).
                    Lives() += kLives[m_Prize - 5];
                }
            }
            if (m_ClearFrames > 110) {
                m_ClearPhase = 4;
                m_ClearFrames = 0;
            }
            break;
        case 4:
            // A press before frame 120 only skips ahead to 120. A later press runs the world-clear
            // hook, starts wipe 15 and goes to phase 6, which turns to STAGE_TO_HUB on the next
            // clear frame.
            if (Pressed(BTN_DECIDE) || Pressed(BTN_CANCEL)) {
                if (m_ClearFrames < 120) {
                    m_ClearFrames = 120;
                } else {
                    CallHook(g_StageHooks.m_CheckWorldClearAchievements);
                    p.PlayVoice(4);
                    m_ClearFrames = 0;
                    m_ClearPhase = 6;
                    m_StateFrames = 0;
                    g_WipeManager.WipeSet(15);
                }
            }
            break;
        case 6: m_State = STAGE_TO_HUB; break;
        default: break;
    }
}

void cStageScene::ResetPauseMenu() {
    m_PauseCursor = m_ConfirmCursor = m_PauseFrames = m_PauseAlpha = m_PausePhase = 0;
    m_CursorGlow = m_ConfirmGlow = 0;
    m_PauseX = 360.0f;
    m_PauseY = 44.0f;
}

// Phase 0 is a four-item list. Item 0 resumes and item 3 opens options. Item 1 (refused with a
// cancel sound below 2 lives) and item 2 open a yes/no confirm whose cursor starts on 1, and 1
// means resume.
void cStageScene::PauseMenu() {
    cSaveData& d = g_SaveData;
    ++m_PauseFrames;
    const bool back = Pressed(BTN_CANCEL) || Pressed(BTN_MENU);
    auto resume = [this] {
        m_StateFrames = 0;
        m_State = STAGE_PLAY;
        PlaySe(g_Se_menucancel);
    };
    if (m_PausePhase == 0) {
        const int step = Pressed(BTN_DOWN) ? 1 : Pressed(BTN_UP) ? -1 : 0;
        if (step != 0) {
            // Adding 4 keeps the wrap non-negative: up from 0 gives (0 − 1 + 4) % 4 = 3.
            m_PauseCursor = (m_PauseCursor + step + 4) % 4;
            PlaySe(g_Se_menufocus);
            m_CursorGlow = 0;
        }
        if (Pressed(BTN_DECIDE)) {
            if (m_PauseCursor == 0) {
                resume();
                return;
            }
            if (m_PauseCursor == 3) {
                m_State = STAGE_OPTIONS;
                CallHook(g_StageHooks.m_OptionsOpen);
                return;
            }
            if (m_PauseCursor == 1 && Lives() < 2) {
                PlaySe(g_Se_menucancel);
            } else {
                m_PausePhase = 1;
                m_PauseFrames = 0;
                m_ConfirmCursor = 1;
                PlaySe(g_Se_menudecide);
                return;
            }
        }
        // Back resumes only from the second pause frame on.
        if (back && m_PauseFrames > 1) resume();
        return;
    }
    const int step = Pressed(BTN_DOWN) ? 1 : Pressed(BTN_UP) ? -1 : 0;
    if (step != 0) {
        m_ConfirmCursor = (m_ConfirmCursor + step + 2) % 2;
        PlaySe(g_Se_menufocus);
        m_ConfirmGlow = m_CursorGlow = 0;
    }
    if (back) {
        m_PauseFrames = 0;
        m_PausePhase = 0;
        PlaySe(g_Se_menucancel);
        return;
    }
    // A decision needs more than 2 frames in the confirm.
    if (!Pressed(BTN_DECIDE) || m_PauseFrames <= 2) return;
    if (m_ConfirmCursor == 1) {
        resume();
        return;
    }
    // Item 1 counts a miss, takes a life and restarts from the checkpoint at once. Item 2 closes
    // with wipe 14 and takes the ordinary 60-frame return to the hub.
    if (m_PauseCursor == 1) {
        ++d.m_Misses[d.m_Slot];
        --Lives();
        m_RestoreCheckpoint = 1;
        Start();
        PlaySe(g_Se_menudecide);
    } else if (m_PauseCursor == 2) {
        m_MapChangeFrames = 0;
        m_StateFrames = 0;
        m_State = STAGE_TO_HUB;
        g_WipeManager.WipeSet(14);
        PlaySe(g_Se_menudecide);
    }
}

void cStageScene::SaveAndQuitToTitle() {
    m_PauseFrames = 0;
    m_PauseCursor = 0;
    g_SaveData.Save();
    g_GameMode = GAME_MODE_TITLE;
    CallHook(g_StageHooks.m_ResetTitle);
}

// The notice starts off screen at x = -600; only the battle-won kind plays a sound.
void cStageScene::ShowNotice(int kind) {
    m_Notice.m_Active = 1;
    m_Notice.m_X = -600.0f;
    m_Notice.m_Y = 660.0f;
    m_Notice.m_Kind = kind;
    m_Notice.m_Width = 20.0f;
    m_Notice.m_Frames = 0;
    m_Notice.m_Alpha = 10;
    if (kind == NOTICE_BATTLE_WON) PlaySe(g_Se_secretmoon);
}

void cStageScene::ResetMessageWindows() {
    stTalkStrip& t = m_TalkStrip;
    t.m_StripY = 730.0f;
    t.m_LineIndex = 0;
    for (int s = 0; s < 2; ++s) {
        t.m_LineX[s] = 0.0f;
        t.m_LineY[s] = 760.0f;
        t.m_LineWidth[s] = 70.0f;
        for (int c = 0; c < 3; ++c) t.m_Tint[c][s] = 64;
        t.m_LineAlpha[s] = t.m_TextAlpha[s] = 0;
        t.m_Speaker[s] = 0;
    }
}
