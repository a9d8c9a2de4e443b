// The stages' fixed emitters: the laser turret that rests, warns and fires a hurting beam; the
// star-dust emitter whose harmless beam pushes the heroine along it; and the shot turret that
// fires enemy bullets at a fixed rhythm. Both beams stop at the nearest solid object or tile in
// their way, measured again every frame. Beam directions are 16-bit angles: 0 right, 16384
// down, 32768 left, 49152 up.
#pragma once

#include "stagecore/EnemyObjectBase.h"

namespace turret {

constexpr int BEAM_RIGHT = 0;
constexpr int BEAM_DOWN = 16384;
constexpr int BEAM_LEFT = 32768;
constexpr int BEAM_UP = 49152;

// The beam from (x, y) in `direction`, `length` px long, cut at the centre of the nearest
// solid stage object or solid tile in its way (objects in list order, then tiles). A direction
// other than the four keeps the length.
int MeasureBeam(float x, float y, int direction, int length);

// Whether v lies strictly between a and b, whichever of the two is the larger: the boxes keep
// their head side in "top", which is the larger y under reversed gravity.
bool StrictlyBetween(float v, float a, float b);

}  // namespace turret

class LaserHoudai : public cEnemyObjectBase {
public:
    int m_Phase = 0;  // 0 at rest, 1 warning, 2 firing
    int m_BeamLength = 100;

    LaserHoudai();
    void Hit() override;
    void Draw() override;
    void UpdateBeam();
};

// On/off is m_State (0 off, 1 on); m_Mode 0 is always on, 1 switched by the heroine's shots.
// m_ParamA is the direction, m_ParamB the greatest beam length and m_Vx the push speed.
class HosikuzuLaserHoudai : public cEnemyObjectBase {
public:
    int m_BeamLength = 100;
    int m_SpinAngle = 0;

    HosikuzuLaserHoudai();
    void Hit() override;
    void Draw() override;
    void UpdateBeam();
};

// m_Mode is the firing kind, m_ParamB the firing angle, m_MapInt[1] the timer's starting value,
// m_MapInt[4] the interval, m_MapInt[5] the limit and m_MapInt[2] the aimed kind's speed.
class ShotHoudai : public cEnemyObjectBase {
public:
    int m_ShotsFired = 0;

    ShotHoudai();
    void Move() override;
    void Hit() override;
    void Draw() override;
};
