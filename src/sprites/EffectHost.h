// What the effect kinds read of the game and the one thing they do to it (start more
// effects). The sprites layer sits below the stage, so the game installs these at start-up;
// the defaults describe an empty world: camera and view at the origin, no heroine movement,
// gravity down, no time stop or slow motion, and follow-up effects that go nowhere.
#pragma once

struct stEffectHeroine {
    float m_PrevX = 0.0f, m_PrevY = 0.0f;  // her position at the end of the previous frame
    float m_Vx = 0.0f, m_Vy = 0.0f;
    int m_FacingBit = 0;  // 1 facing left
    int m_Hp = 1;
    int m_ActiveMagic = 0;  // the magic kind in her active slot
    int m_Attacking = 0;
    int m_SpeedUpFrames = 0;
};

int NoSlowFrames();

struct stEffectHost {
    void (*m_CreateEffect)(float x, float y, int kind, float value, int angle, int intValue, int alpha,
                           int alphaStep, float scale, float value2, int life);
    // The top-left of the view in world pixels, read when drawing.
    void (*m_Camera)(float& x, float& y);
    // The left and top of the stage scene's view rectangle.
    void (*m_ViewTopLeft)(float& left, float& top);
    void (*m_Heroine)(stEffectHeroine& heroine);
    int (*m_GravitySign)();   // +1 down, -1 up
    int (*m_FreezeFrames)();  // time stop frames left
    // Whether a point lies inside a running water area (strictly inside its hit box); with
    // wholeStage, an area marked as filling the stage contains every point.
    bool (*m_InWater)(float x, float y, bool wholeStage);
    // Slow motion frames left; a host filled in without it has none.
    int (*m_SlowFrames)() = NoSlowFrames;
};

extern stEffectHost g_EffectHost;

// Puts the defaults back.
void ResetEffectHost();
