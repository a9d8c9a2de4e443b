// The arena director (id 96): it brings the view onto the arena (and, in scripts 0-2, holds it
// there), flashes where each enemy is about to come, makes the enemies in timed waves, waits
// until they are beaten, then shows the win notice and a praise message. Each script is a
// table of timed rows; the few rules that are not rows are in Move.
#include <climits>
#include <cstdint>
#include <memory>

#include "enemies/EnemyZone.h"
#include "enemies/EnemyZoneKit.h"
#include "enemies/ObjectCreators.h"
#include "framework/util/Random.h"
#include "player/MagicKind.h"
#include "sprites/EffectKind.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"

namespace {

enum eArenaAct : uint8_t {
    ARENA_FLASH,       // the appearance flash at each point
    ARENA_SPAWN,       // an object at each point
    ARENA_NEXT,        // to state `next`
    ARENA_NEXT_CLEAR,  // to state `next` once no live enemy is left
};

// Where a script's points are measured from.
enum eArenaOrigin : uint8_t { FROM_ZERO, FROM_VIEW_LEFT, FROM_VIEW_TOP, FROM_VIEW_BOTTOM };

struct stArenaPoint {
    bool used = false;
    int id = 0;
    float x = 0.0f, y = 0.0f;
    int slant = 0;  // x moves by slant x k down a column
    int mode = 0;
    float speed = 0.0f;
    float paramA = 0.0f;
    int magic = 0;  // record value 4: the enemy carries its magic
    // GetRandomRange(lo, hi) added to x, then to y, where a range is given.
    int xLo = 0, xHi = 0, yLo = 0, yHi = 0;
};

constexpr stArenaPoint At(float x, float y, int slant = 0) {
    stArenaPoint p;
    p.used = true;
    p.x = x;
    p.y = y;
    p.slant = slant;
    return p;
}
constexpr stArenaPoint Make(int id, stArenaPoint at, int mode, float speed, int magic = 0, float paramA = 0.0f) {
    at.id = id;
    at.mode = mode;
    at.speed = speed;
    at.magic = magic;
    at.paramA = paramA;
    return at;
}
constexpr stArenaPoint RandomAt(float x, float y, int xLo, int xHi, int yLo, int yHi) {
    stArenaPoint p = At(x, y);
    p.xLo = xLo;
    p.xHi = xHi;
    p.yLo = yLo;
    p.yHi = yHi;
    return p;
}

constexpr int FOREVER = INT_MAX;

// Fires on t = from, from + every, ... up to `to` (-1: on `from` only), in state `state`. The
// points repeat down a column of `column` places `step` px apart (k = 0, step, ...: y - k),
// each place taking the points in order.
struct stArenaRow {
    int state = 1;
    int from = 0;
    int to = -1;
    int every = 1;
    eArenaAct act = ARENA_FLASH;
    int next = 0;
    int column = 1;
    int step = 40;
    stArenaPoint points[3] = {};
};

constexpr stArenaRow Row(int state, int t, eArenaAct act, stArenaPoint a, stArenaPoint b = {}, stArenaPoint c = {}) {
    stArenaRow r;
    r.state = state;
    r.from = t;
    r.act = act;
    r.points[0] = a;
    r.points[1] = b;
    r.points[2] = c;
    return r;
}
constexpr stArenaRow Column(stArenaRow r, int count = 6, int step = 40) {
    r.column = count;
    r.step = step;
    return r;
}
constexpr stArenaRow Repeat(stArenaRow r, int to, int every) {
    r.to = to;
    r.every = every;
    return r;
}
constexpr stArenaRow Next(int state, int from, int next, bool whenClear) {
    stArenaRow r;
    r.state = state;
    r.from = from;
    r.to = FOREVER;
    r.act = whenClear ? ARENA_NEXT_CLEAR : ARENA_NEXT;
    r.next = next;
    return r;
}

// Factory ids the scripts make.
enum : int {
    ID_NORMAL_KURAGE = 1,
    ID_TOUGH_KURAGE = 5,
    ID_MAGIC_MEDAL = 13,
    ID_AKA_MAHOUTUKAI = 26,
    ID_AO_MAHOUTUKAI = 27,
    ID_PATAINU = 40,
    ID_ARROW_GIRL = 48,
    ID_HADE_FISH_AO = 80,
    ID_MARU_FISH_RED = 85,
    ID_IRUKA_PINK = 89,
    ID_NORMAL_KURAGE_BIG = 108,
    ID_BIRIBIRI_KURAGE_BIG = 113,
    ID_BIG_BIRD_FIRE = 190,
    ID_SHORT_MESSAGE = 208,
    ID_MERMAID_AKA = 231,
    ID_MERMAID_AO = 232,
    ID_MERMAID_KI = 233,
    ID_BALL_USAGI_BOSS = 513,
};
constexpr int KIND_AKA_MAHOUTUKAI_BIG = 165;
constexpr int KIND_WATER = 12;
constexpr int PRAISE_MESSAGE = 101;

// Script 0: the view held, points from its top-left corner.
const stArenaRow SCRIPT_0[] = {
    Column(Row(1, 30, ARENA_FLASH, At(80, 560), At(1200, 560))),
    Column(Row(1, 90, ARENA_SPAWN, Make(ID_NORMAL_KURAGE, At(80, 560), 1, 1.0f),
               Make(ID_NORMAL_KURAGE, At(1200, 560), 1, -1.0f))),
    Row(1, 120, ARENA_FLASH, At(80, 560), At(1200, 560)),
    Row(1, 180, ARENA_SPAWN, Make(ID_AKA_MAHOUTUKAI, At(80, 560), 0, 0.2f, 1),
        Make(ID_AO_MAHOUTUKAI, At(1200, 560), 0, -0.2f, 1)),
    Next(1, 230, 2, true),
    Row(2, 30, ARENA_FLASH, At(120, 520), At(1160, 520)),
    Row(2, 90, ARENA_SPAWN, Make(ID_MERMAID_AKA, At(120, 520), 0, 0.0f, 1),
        Make(ID_MERMAID_AO, At(1160, 520), 0, 0.0f, 1)),
    Next(2, 110, 10, false),
};

// Script 1: the view held and endless dolphins from beyond its right edge.
const stArenaRow SCRIPT_1[] = {
    Repeat(Row(1, 0, ARENA_SPAWN, Make(ID_IRUKA_PINK, RandomAt(1360, 0, 0, 0, 420, 620), 0, 2.0f, 0, 32768.0f)),
           FOREVER, 80),
};

// Script 2: the view held, a dog every 300 frames until the large red wizard is beaten (Move).
const stArenaRow SCRIPT_2[] = {
    Repeat(Row(1, 0, ARENA_SPAWN, Make(ID_PATAINU, RandomAt(0, 0, -180, -40, 240, 400), 1, 2.0f, 1)), FOREVER, 300),
};

// Script 3: x absolute, y from the view's top; endless.
const stArenaRow SCRIPT_3[] = {
    Row(1, 30, ARENA_FLASH, At(140, 480)),
    Row(1, 80, ARENA_SPAWN, Make(ID_MERMAID_AKA, At(140, 480), 1, 0.0f, 1)),
    Row(1, 950, ARENA_FLASH, At(300, 480)),
    Row(1, 1000, ARENA_SPAWN, Make(ID_MERMAID_AO, At(300, 480), 0, 0.0f, 1)),
    Row(1, 2070, ARENA_FLASH, At(460, 480)),
    Row(1, 2120, ARENA_SPAWN, Make(ID_MERMAID_KI, At(460, 480), 0, 0.0f, 1)),
};

// Script 4: x absolute, y from the view's bottom (read on the row's frame); endless.
const stArenaRow SCRIPT_4[] = {
    Column(Row(1, 30, ARENA_FLASH, At(80, -460, 1), At(1520, -460, -1))),
    Column(Row(1, 90, ARENA_SPAWN, Make(ID_NORMAL_KURAGE, At(80, -460, 1), 1, 1.0f),
               Make(ID_NORMAL_KURAGE, At(1520, -460, -1), 1, -1.0f))),
    Row(1, 100, ARENA_FLASH, At(40, -660), At(1560, -660)),
    Row(1, 160, ARENA_SPAWN, Make(ID_BIG_BIRD_FIRE, At(40, -200), 0, 0.0f, 1),
        Make(ID_BIG_BIRD_FIRE, At(1560, -200), 3, 0.0f, 1)),
    Row(1, 170, ARENA_FLASH, At(40, -660)),
    Row(1, 230, ARENA_SPAWN, Make(ID_BIRIBIRI_KURAGE_BIG, At(40, -660), 0, 4.0f, 1)),
    Row(1, 340, ARENA_FLASH, At(1660, -660)),
    Row(1, 390, ARENA_SPAWN, Make(ID_BALL_USAGI_BOSS, At(1660, -660), 0, 3.0f, 1)),
    Row(1, 600, ARENA_FLASH, At(40, -660), At(800, -660), At(1520, -660)),
    Row(1, 660, ARENA_SPAWN, Make(ID_NORMAL_KURAGE_BIG, At(40, -660), 0, 0.0f, 1),
        Make(ID_NORMAL_KURAGE_BIG, At(800, -660), 0, 0.0f, 1), Make(ID_NORMAL_KURAGE_BIG, At(1520, -660), 0, 0.0f, 1)),
    Row(1, 1200, ARENA_FLASH, At(80, -660)),
    Repeat(Row(1, 1290, ARENA_SPAWN, Make(ID_NORMAL_KURAGE, At(80, -660), 0, 3.0f)), 1560, 30),
    Row(1, 1700, ARENA_FLASH, At(1560, -660)),
    Repeat(Row(1, 1800, ARENA_SPAWN, Make(ID_NORMAL_KURAGE, At(1560, -660), 0, -3.0f)), 2070, 30),
    Row(1, 2100, ARENA_FLASH, At(80, -560), At(1560, -560)),
    Row(1, 2180, ARENA_SPAWN, Make(ID_ARROW_GIRL, At(80, -560), 0, 1.0f), Make(ID_ARROW_GIRL, At(1560, -560), 0, -1.0f)),
    Row(1, 2500, ARENA_FLASH, At(80, -560), At(1560, -560)),
    Repeat(Row(1, 2580, ARENA_SPAWN, Make(ID_TOUGH_KURAGE, At(80, -560), 0, 1.0f),
               Make(ID_TOUGH_KURAGE, At(1560, -560), 0, -1.0f)),
           2700, 60),
    Column(Row(1, 3030, ARENA_FLASH, At(80, -560, 1), At(1520, -560, -1))),
    Column(Row(1, 3090, ARENA_SPAWN, Make(ID_NORMAL_KURAGE, At(80, -560, 1), 1, 1.0f),
               Make(ID_NORMAL_KURAGE, At(1520, -560, -1), 1, -1.0f))),
};

// Script 5: absolute points; the water rises in its last state (Move), which never ends.
const stArenaRow SCRIPT_5[] = {
    Repeat(Column(Row(1, 30, ARENA_FLASH, At(200, 1440), At(1560, 1440))), 530, 500),
    Repeat(Column(Row(1, 90, ARENA_SPAWN, Make(ID_NORMAL_KURAGE, At(200, 1440), 1, 1.0f),
                      Make(ID_NORMAL_KURAGE, At(1560, 1440), 1, -1.0f))),
           590, 500),
    Row(1, 120, ARENA_FLASH, At(200, 1440), At(1560, 1440)),
    Row(1, 180, ARENA_SPAWN, Make(ID_AKA_MAHOUTUKAI, At(200, 1440), 0, 0.2f, 1),
        Make(ID_AO_MAHOUTUKAI, At(1560, 1440), 0, -0.2f, 1)),
    Next(1, 730, 2, false),
    Row(2, 30, ARENA_FLASH, At(300, 1440), At(1460, 1440)),
    Row(2, 90, ARENA_SPAWN, Make(ID_MERMAID_AKA, At(300, 1440), 0, 0.0f, 1),
        Make(ID_MERMAID_AO, At(1460, 1440), 0, 0.0f, 1)),
    Row(2, 530, ARENA_FLASH, At(1360, 1440), At(400, 1440)),
    Row(2, 590, ARENA_SPAWN, Make(ID_MERMAID_AKA, At(1360, 1440), 0, 0.0f, 1),
        Make(ID_MERMAID_AO, At(400, 1440), 0, 0.0f, 1)),
    Next(2, 1210, 3, false),
    Repeat(Column(Row(3, 170, ARENA_FLASH, At(200, 1440), At(1560, 1440)), 3, 60), 670, 500),
    Column(Row(3, 200, ARENA_SPAWN, Make(ID_HADE_FISH_AO, At(200, 1440), 0, 2.0f, 1),
               Make(ID_HADE_FISH_AO, At(1560, 1440), 0, 2.0f, 1, 32768.0f)),
           3, 60),
    Column(Row(3, 700, ARENA_SPAWN, Make(ID_MARU_FISH_RED, At(200, 1440), 0, 2.0f, 1),
               Make(ID_MARU_FISH_RED, At(1560, 1440), 0, 2.0f, 1, 32768.0f)),
           3, 60),
    Row(3, 1800, ARENA_SPAWN, Make(ID_MAGIC_MEDAL, At(1000, 720), MAGIC_SWIM, 0.0f)),
};

struct stArenaScript {
    const stArenaRow* rows;
    int count;
    eArenaOrigin originX, originY;
    bool holdsView;
};

template <int N>
constexpr stArenaScript Script(const stArenaRow (&rows)[N], eArenaOrigin x, eArenaOrigin y, bool holds) {
    return {rows, N, x, y, holds};
}

const stArenaScript SCRIPTS[] = {
    Script(SCRIPT_0, FROM_VIEW_LEFT, FROM_VIEW_TOP, true),  Script(SCRIPT_1, FROM_VIEW_LEFT, FROM_VIEW_TOP, true),
    Script(SCRIPT_2, FROM_VIEW_LEFT, FROM_VIEW_TOP, true),  Script(SCRIPT_3, FROM_ZERO, FROM_VIEW_TOP, false),
    Script(SCRIPT_4, FROM_ZERO, FROM_VIEW_BOTTOM, false),   Script(SCRIPT_5, FROM_ZERO, FROM_ZERO, false),
};
constexpr int SCRIPT_COUNT = static_cast<int>(sizeof SCRIPTS / sizeof SCRIPTS[0]);

float Origin(eArenaOrigin o) {
    switch (o) {
        case FROM_VIEW_LEFT: return g_Camera.m_X;
        case FROM_VIEW_TOP: return g_Camera.m_Y;
        case FROM_VIEW_BOTTOM: return g_StageScene.m_View[3];
        case FROM_ZERO: break;
    }
    return 0.0f;
}

bool RowFires(const stArenaRow& r, int state, int t) {
    if (r.state != state || t < r.from) return false;
    if (r.to < 0 ? t != r.from : t > r.to) return false;
    return (t - r.from) % r.every == 0;
}

void RunPoints(const stArenaScript& s, const stArenaRow& r) {
    const float ox = Origin(s.originX), oy = Origin(s.originY);
    for (int place = 0; place < r.column; ++place) {
        const int k = place * r.step;
        for (const stArenaPoint& p : r.points) {
            if (!p.used) continue;
            float x = ox + p.x + static_cast<float>(p.slant * k);
            float y = oy + p.y - static_cast<float>(k);
            // x's draw first, then y's.
            if (p.xLo != p.xHi) x += static_cast<float>(GetRandomRange(p.xLo, p.xHi));
            if (p.yLo != p.yHi) y += static_cast<float>(GetRandomRange(p.yLo, p.yHi));
            if (r.act == ARENA_FLASH) {
                zonekit::Effect(EFF_ORBIT_EMITTER, x, y);
            } else {
                g_CharacterManager.SpawnObject(p.id, x, y, p.mode, p.speed, p.paramA, 0.0f, 0, 0, 0, 0, 0, 0,
                                               static_cast<float>(p.magic), 0.0f, 0.0f, 0.0f, 1.0f);
            }
        }
    }
}

bool AnyLiveBigRedWizard() {
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o->m_Active && o->m_Damageable && o->m_Hp > 0.0f && o->m_Kind == KIND_AKA_MAHOUTUKAI_BIG) return true;
    }
    return false;
}

void WinArena() {
    g_StageScene.ShowNotice(NOTICE_BATTLE_WON);
    g_Camera.m_Locked = 0;
}

}  // namespace

CreateEnemyZone_Special::CreateEnemyZone_Special() { zonekit::ApplyZoneRow(*this, zonekit::ROW_SPECIAL, 0); }

std::unique_ptr<cEnemyObjectBase> CreateCreateEnemyZone_Special() {
    return std::make_unique<CreateEnemyZone_Special>();
}

void CreateEnemyZone_Special::Move() {
    // The timer keeps counting outside through the activation pass.
    if (!zonekit::InWindow(*this, 230.0f, 230.0f)) return;
    if (m_State == 0) Approach();
    RunScript();
    if (m_State == 10 && g_CharacterManager.CountLiveEnemies() < 1) {
        WinArena();
        SetState(11);
    }
    if (m_State == 11 && m_Timer == 60) {
        const cPlayerBase& p = PlayerBase();
        g_CharacterManager.SpawnObject(ID_SHORT_MESSAGE, p.m_PrevX, p.m_PrevY, PRAISE_MESSAGE, 0.0f, 0.0f, 0.0f, 0, 0,
                                       0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void CreateEnemyZone_Special::Approach() {
    const float x = m_PrevX, y = m_PrevY;
    float& cx = g_Camera.m_X;
    float& cy = g_Camera.m_Y;
    if (m_Mode >= 0 && m_Mode < SCRIPT_COUNT && SCRIPTS[m_Mode].holdsView) {
        // The camera stops following the heroine; the zone pans the view itself.
        g_Camera.m_Locked = 1;
        if (cx < x - 663.0f) cx += 2.0f;
        else if (cx > x + 663.0f) cx -= 2.0f;
        if (cy < y - 383.0f) cy += 2.0f;
        else if (cy > y + 383.0f) cy -= 2.0f;
    }
    // Against the map's corner the view never reaches the box; the script starts anyway.
    if ((x - 663.0f <= cx && cx <= x + 663.0f && y - 383.0f <= cy && cy <= y + 383.0f) || g_Camera.m_AtCorner == 1) {
        SetState(1);
    }
}

void CreateEnemyZone_Special::RunScript() {
    if (m_Mode < 0 || m_Mode >= SCRIPT_COUNT) return;
    const stArenaScript& s = SCRIPTS[m_Mode];
    if (m_Mode == 4 && m_State == 1) {
        // The zone travels with the view's bottom and never leaves its window.
        m_AlwaysActive = 1;
        m_Y = g_StageScene.m_View[3] - 460.0f;
        UpdateHitBox();
    }
    if (m_Mode == 5 && m_State == 3 && m_Timer % 2 == 0) RaiseWater();

    const int state = m_State, t = m_Timer;
    for (int i = 0; i < s.count; ++i) {
        const stArenaRow& r = s.rows[i];
        if (!RowFires(r, state, t)) continue;
        if (r.act == ARENA_FLASH || r.act == ARENA_SPAWN) {
            RunPoints(s, r);
        } else if (r.act == ARENA_NEXT || g_CharacterManager.CountLiveEnemies() < 1) {
            SetState(r.next);
            return;
        }
    }
    if (m_Mode == 2) EndScript2();
}

void CreateEnemyZone_Special::EndScript2() {
    // State 10 is skipped: the arena is won once the large red wizard is gone.
    if (m_State != 1 || m_Timer < 60 || AnyLiveBigRedWizard()) return;
    WinArena();
    SetState(11);
}

void CreateEnemyZone_Special::RaiseWater() {
    // Half a pixel per frame, 1100 px at most.
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o->m_Active && o->m_Kind == KIND_WATER && o->m_Y > o->m_SpawnY - 1100.0f) {
            o->m_Y -= 1.0f;
            o->UpdateHitBox();
        }
    }
}
