// The shots against the solid parts of the stage: the wall test, and the ground spark's crawl
// along every surface it meets.
#include <algorithm>
#include <cmath>

#include "player/PlayerBulletInternal.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"

using shot_detail::ForTilesNear;

namespace {

constexpr int OBJECT_CRAWL_SURFACE = 30;  // crawled along like a solid block

// A box on the screen: top is the smaller y whatever the gravity.
struct stScreenBox {
    float left, right, top, bottom;
};

stScreenBox ScreenBox(float top, float left, float right, float bottom) {
    return top <= bottom ? stScreenBox{left, right, top, bottom} : stScreenBox{left, right, bottom, top};
}

// Crawl directions (screen): 0 falling, 2 down, 4 left, 6 right, 8 up. The next direction by
// mode (0 clockwise, 1 counter-clockwise) and the current one, after a blocking surface and
// after a step that touched nothing; -1 keeps the direction.
constexpr int CRAWL_BLOCKED[2][9] = {
    {6, -1, 6, -1, 2, -1, 8, -1, 4},
    {4, -1, 4, -1, 8, -1, 2, -1, 6},
};
constexpr int CRAWL_LOOSE[2][9] = {
    {-1, -1, 4, -1, 8, -1, 2, -1, 6},
    {-1, -1, 6, -1, 2, -1, 8, -1, 4},
};

// One surface against the crawling box, for direction c.
void TestSurface(int c, const stScreenBox& box, const stScreenBox& s, bool& blocked, bool& touching) {
    const float left = box.left, right = box.right, top = box.top, bottom = box.bottom;
    switch (c) {
        case 0:
        case 2:
            if (s.left < right && left < s.right && s.top <= bottom && bottom < s.bottom) blocked = true;
            if (s.top <= bottom && top <= s.bottom && right == s.left) touching = true;
            break;
        case 4:
            if (s.top < bottom && top < s.bottom && s.left < left && left <= s.right) blocked = true;
            if (s.left <= right && left <= s.right && bottom == s.top) touching = true;
            break;
        case 6:
            if (s.top < bottom && top < s.bottom && s.left <= right && right < s.right) blocked = true;
            if (s.left <= right && left <= s.right && top == s.bottom) touching = true;
            break;
        case 8:
            if (s.left < right && left < s.right && s.top < top && top <= s.bottom) blocked = true;
            if (s.top <= bottom && top <= s.bottom && left == s.right) touching = true;
            break;
        default:
            break;
    }
}

}  // namespace

void cPlayerBullet::HitWalls() {
    if (m_PassWalls) return;
    const float x = m_X, y = m_Y, r = m_Radius;
    const float left = x - r, right = x + r, top = y - r, bottom = y + r;
    CharacterManager& cm = g_CharacterManager;
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        const cEnemyObjectBase& o = *cm.m_StageObjects[i];
        if (!o.m_Active || !o.m_SolidBlock) continue;
        bool contact;
        if (!o.m_FixedBox) {
            contact = std::hypot(o.m_X - x, o.m_Y - y) <= r + o.m_Radius;
        } else {
            const stScreenBox s = ScreenBox(o.m_BoxTop, o.m_BoxLeft, o.m_BoxRight, o.m_BoxBottom);
            contact = s.left < right && left < s.right && s.top < bottom && top < s.bottom;
        }
        if (contact) OnWallHit();
    }
    // Kept: the pass goes on after a kill, so a shot touching two tiles makes its wall effects
    // twice (the second time as a freed record).
    ForTilesNear(left, right, top, bottom, [&](const cMapHitObjectBase& t) {
        if (!t.m_Collides) return;
        const stScreenBox s = ScreenBox(t.m_BoxTop, t.m_BoxLeft, t.m_BoxRight, t.m_BoxBottom);
        if (!(s.left < right && left < s.right && s.top < bottom && top < s.bottom)) return;
        if (t.m_SlopeA == 0 && t.m_SlopeB == 0) {
            OnWallHit();
            return;
        }
        // A slope is solid only below its surface line.
        if (t.m_SlopeB != 0 && x - s.left < y - s.top) OnWallHit();
        if (t.m_SlopeA != 0 && s.right - x < y - s.top) OnWallHit();
    });
}

void cPlayerBullet::MoveAlongTiles() {
    // Leaving the map frees the record. The rest of the step used to run on the freed record
    // and could leave a crawl direction there, which the record's next ground spark (its spawn
    // does not set one) then started with instead of falling.
    if (m_X <= -5.0f || m_X - 5.0f >= static_cast<float>(g_MapWidthPx) || m_Y <= -5.0f ||
        m_Y - 5.0f >= static_cast<float>(g_MapHeightPx)) {
        Kill();
        return;
    }
    const int c = m_Extra;
    const float s = m_Speed;
    switch (c) {
        case 0: m_Y += s * static_cast<float>(g_GravitySign); break;
        case 2: m_Y += s; break;
        case 4: m_X -= s; break;
        case 6: m_X += s; break;
        case 8: m_Y -= s; break;
        default: break;
    }
    const float r = m_Radius;
    const stScreenBox box{m_X - r, m_X + r, m_Y - r, m_Y + r};
    m_CrawlBox[0] = g_GravitySign == -1 ? box.bottom : box.top;
    m_CrawlBox[1] = box.left;
    m_CrawlBox[2] = box.right;
    m_CrawlBox[3] = g_GravitySign == -1 ? box.top : box.bottom;

    bool blocked = false, touching = false;
    ForTilesNear(box.left, box.right, box.top, box.bottom, [&](const cMapHitObjectBase& t) {
        if (!(t.m_Collides || t.m_Platform)) return;
        TestSurface(c, box, ScreenBox(t.m_BoxTop, t.m_BoxLeft, t.m_BoxRight, t.m_BoxBottom), blocked, touching);
    });
    const CharacterManager& cm = g_CharacterManager;
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        const cEnemyObjectBase& o = *cm.m_StageObjects[i];
        if (!(o.m_SolidBlock || o.m_Kind == OBJECT_CRAWL_SURFACE)) continue;
        TestSurface(c, box, ScreenBox(o.m_BoxTop, o.m_BoxLeft, o.m_BoxRight, o.m_BoxBottom), blocked, touching);
    }

    if (c < 0 || c > 8) return;
    const int mode = m_Angle == 0 ? 0 : 1;
    const int next = blocked ? CRAWL_BLOCKED[mode][c] : (touching ? -1 : CRAWL_LOOSE[mode][c]);
    if (next >= 0) m_Extra = next;
}
