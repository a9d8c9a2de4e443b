// The crawling bullet: it falls until it lands, then runs along the faces of the solid blocks,
// turning at their corners (rotation 0 clockwise, 1 counter-clockwise).
#include "enemies/EnemyBulletInternal.h"
#include "player/PlayerBulletInternal.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/StageGlobals.h"

using namespace bullet_detail;

namespace {

// Direction codes: 0 falling, 2 down, 4 left, 6 right, 8 up. The new code by rotation and the
// current code, after a hit and after losing the face; -1 keeps the code.
constexpr int CRAWL_HIT[2][9] = {
    {6, -1, 6, -1, 2, -1, 8, -1, 4},
    {4, -1, 4, -1, 8, -1, 2, -1, 6},
};
constexpr int CRAWL_LOST[2][9] = {
    {0, -1, 4, -1, 8, -1, 2, -1, 6},
    {0, -1, 6, -1, 2, -1, 8, -1, 4},
};

struct stCrawl {
    int d, rotation;
    float r;
    stScreenBox box;  // as it stood after the step; the snaps move the position only
    float x, y;
    bool hit = false, touch = false;

    // The first rule of the direction that applies to block b.
    void Test(const stScreenBox& b) {
        const float left = box.left, right = box.right, upper = box.upper, lower = box.lower;
        const bool first = rotation == 0;
        switch (d) {
            case 0:
            case 2:
                if (right > b.left && left < b.right && b.upper <= lower && lower < b.lower) {
                    y = b.upper - r;
                    hit = true;
                } else if (lower >= b.upper && upper <= b.lower && (first ? right == b.left : left == b.right)) {
                    touch = true;
                }
                break;
            case 4:
                if (lower > b.upper && upper < b.lower && b.left < left && left <= b.right) {
                    x = b.right + r;
                    hit = true;
                } else if (right >= b.left && left <= b.right && (first ? lower == b.upper : upper == b.lower)) {
                    touch = true;
                }
                break;
            case 6:
                if (lower > b.upper && upper < b.lower && b.left <= right && right < b.right) {
                    x = b.left - r;
                    hit = true;
                } else if (right >= b.left && left <= b.right && (first ? upper == b.lower : lower == b.upper)) {
                    touch = true;
                }
                break;
            case 8:
                if (right > b.left && left < b.right && b.upper < upper && upper <= b.lower) {
                    y = b.lower + r;
                    hit = true;
                } else if (lower >= b.upper && upper <= b.lower && (first ? left == b.right : right == b.left)) {
                    touch = true;
                }
                break;
            default:
                break;
        }
    }
};

}  // namespace

void EnemyBullet::CrawlMove() {
    // Kept: the release does not end the frame's crawl; the spawn starts the next bullet afresh.
    if (m_X <= -40.0f || m_X + 20.0f >= static_cast<float>(g_MapWidthPx) || m_Y <= -40.0f ||
        m_Y + 20.0f >= static_cast<float>(g_MapHeightPx))
        Release();

    const int d = objmath::TruncToInt(m_ParamA);
    const float v = m_Vx;
    switch (d) {
        case 0:
        case 2: m_Y += v; break;
        case 4: m_X -= v; break;
        case 6: m_X += v; break;
        case 8: m_Y -= v; break;
        default: break;
    }
    const float r = m_Radius;
    auto storeBox = [&] {
        const float upper = m_Y - r, lower = m_Y + r;
        m_BoxLeft = m_X - r;
        m_BoxRight = m_X + r;
        m_BoxTop = g_GravitySign == -1 ? lower : upper;
        m_BoxBottom = g_GravitySign == -1 ? upper : lower;
    };
    storeBox();
    if (m_Angle != 0 && m_Angle != 1) return;

    stCrawl c{d, m_Angle, r, {m_X - r, m_X + r, m_Y - r, m_Y + r}, m_X, m_Y};
    const bool platforms = m_Angle == 1;
    // A block meets the box only when their closed extents meet; one pixel more on each side
    // keeps every tile that touches exactly among the candidates.
    shot_detail::ForTilesNear(c.box.left - 1.0f, c.box.right + 1.0f, c.box.upper - 1.0f, c.box.lower + 1.0f,
                              [&](const cMapHitObjectBase& t) {
                                  if (t.m_Collides || (platforms && t.m_Platform)) c.Test(ScreenBox(t));
                              });
    const CharacterManager& cm = g_CharacterManager;
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        const cEnemyObjectBase& o = *cm.m_StageObjects[i];
        if (o.m_SolidBlock || o.m_Kind == KIND_MURASAKI_MAHOUTUKAI) c.Test(ScreenBox(o));
    }
    m_X = c.x;
    m_Y = c.y;
    if (d >= 0 && d <= 8) {
        const int next = c.hit ? CRAWL_HIT[m_Angle][d] : (c.touch ? -1 : CRAWL_LOST[m_Angle][d]);
        if (next >= 0) m_ParamA = static_cast<float>(next);
    }
    storeBox();
}
