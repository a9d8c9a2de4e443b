// The factory makes each projectile with its class defaults: kind code, box and circle, and the
// flags the object passes read.
#include <gtest/gtest.h>

#include "ProjectileKit.h"

namespace {

using projectilekit::ProjectileTest;

class Rows : public ProjectileTest {};

TEST_F(Rows, EachIdMakesItsClassWithItsDefaults) {
    struct Case {
        int id, kind;
        float halfX, halfH, radius;
        uint8_t hurts, damageable, alwaysActive, noCollide, passTops, solid;
    };
    const Case cases[] = {
        {405, 405, 26, 26, 22, 1, 1, 1, 0, 0, 0}, {406, 406, 23, 26, 22, 0, 0, 1, 1, 1, 0},
        {407, 212, 15, 32, 22, 1, 0, 1, 0, 0, 0}, {408, 408, 18, 26, 22, 0, 0, 1, 0, 0, 0},
        {410, 410, 18, 26, 22, 0, 0, 0, 0, 0, 0}, {412, 412, 26, 26, 22, 1, 1, 1, 0, 0, 0},
        {420, 420, 20, 20, 15, 1, 1, 0, 0, 0, 0}, {421, 421, 20, 20, 20, 0, 1, 0, 0, 0, 0},
        {425, 131, 20, 20, 20, 0, 0, 0, 0, 0, 1}, {431, 431, 40, 40, 40, 1, 0, 1, 1, 1, 0},
        {506, 506, 35, 35, 30, 1, 1, 0, 0, 1, 0}, {509, 509, 20, 20, 10, 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const cEnemyObjectBase* o = Place(c.id, 400, 300);
        ASSERT_NE(o, nullptr) << c.id;
        EXPECT_EQ(o->m_Kind, c.kind) << c.id;
        EXPECT_EQ(o->m_HalfX, c.halfX) << c.id;
        EXPECT_EQ(o->m_HalfH, c.halfH) << c.id;
        EXPECT_EQ(o->m_Radius, c.radius) << c.id;
        EXPECT_EQ(o->m_HurtsPlayer, c.hurts) << c.id;
        EXPECT_EQ(o->m_Damageable, c.damageable) << c.id;
        EXPECT_EQ(o->m_AlwaysActive, c.alwaysActive) << c.id;
        EXPECT_EQ(o->m_NoCollide, c.noCollide) << c.id;
        EXPECT_EQ(o->m_PassThroughTops, c.passTops) << c.id;
        EXPECT_EQ(o->m_SolidBlock, c.solid) << c.id;
    }
}

// Both routes the game makes ice blocks by: her ice shot in water and a defeat by ice.
TEST_F(Rows, ADefeatByIceLeavesAnIceBullet) {
    cEnemyObjectBase& o = m_Box.Add(400, 300);
    o.m_Damageable = 1;
    o.m_TouchedElement = 5;
    o.m_Hp = 0.0f;
    Frame();
    ASSERT_EQ(OfKind(421).size(), 1u);
    EXPECT_EQ(OfKind(421)[0]->m_X, 400.0f);
    EXPECT_EQ(OfKind(421)[0]->m_Vx, 0.0f);
}

}  // namespace
