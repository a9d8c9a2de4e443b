// The tweens scripts build and hand to draw objects. This holds the lists as scripts fill
// them; how each tween moves, fades, tints and turns an object is the drawing side's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct stDrawEffectRecord {
    enum eKind { MOVE, ROTATE, ALPHA, COLOR, LOOP, PERSISTENT_LOOP } m_Kind = MOVE;
    uint32_t m_Start = 0;
    uint32_t m_Duration = 0;  // a loop's count
    int32_t m_X = 0, m_Y = 0;  // move; alpha and colour use m_X
    double m_Angle = 0.0;
    std::shared_ptr<std::vector<stDrawEffectRecord>> m_Children;  // a loop's child list
};
using DrawEffectList = std::vector<stDrawEffectRecord>;

class DrawEffect {
public:
    DrawEffect() = default;
    explicit DrawEffect(uint32_t reserve);
    virtual ~DrawEffect() = default;

    void Move(uint32_t start, uint32_t duration, int dx, int dy, int n);
    void MovePersistent(uint32_t start, uint32_t duration, int dx, int dy, int n);
    void Rotate(uint32_t start, uint32_t duration, double angle, int n);
    void RotatePersistent(uint32_t start, uint32_t duration, double angle, int n);
    void Alpha(uint32_t start, uint32_t duration, int delta, int n);
    void AlphaPersistent(uint32_t start, uint32_t duration, int delta, int n);
    void Color(uint32_t start, uint32_t duration, int delta, int n);
    void ColorPersistent(uint32_t start, uint32_t duration, int delta, int n);
    void Loop(uint32_t start, uint32_t count, const DrawEffect& child);
    void LoopPersistent(uint32_t start, const DrawEffect& child);

    // Shared, never copied: every holder sees what any holder appends.
    std::shared_ptr<DrawEffectList> m_Normal;
    std::shared_ptr<DrawEffectList> m_Persistent;

private:
    static void Append(std::shared_ptr<DrawEffectList>& list, const stDrawEffectRecord& record);
};
