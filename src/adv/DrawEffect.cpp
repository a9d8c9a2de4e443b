#include "adv/DrawEffect.h"

DrawEffect::DrawEffect(uint32_t reserve) {
    if (reserve > 0) {
        m_Normal = std::make_shared<DrawEffectList>();
        m_Normal->reserve(reserve);
    }
}

void DrawEffect::Append(std::shared_ptr<DrawEffectList>& list, const stDrawEffectRecord& record) {
    if (!list) list = std::make_shared<DrawEffectList>();
    list->push_back(record);
}

void DrawEffect::Move(uint32_t start, uint32_t duration, int dx, int dy, int) {
    Append(m_Normal, {stDrawEffectRecord::MOVE, start, duration, dx, dy, 0.0, nullptr});
}
void DrawEffect::MovePersistent(uint32_t start, uint32_t duration, int dx, int dy, int) {
    Append(m_Persistent, {stDrawEffectRecord::MOVE, start, duration, dx, dy, 0.0, nullptr});
}
void DrawEffect::Rotate(uint32_t start, uint32_t duration, double angle, int) {
    Append(m_Normal, {stDrawEffectRecord::ROTATE, start, duration, 0, 0, angle, nullptr});
}
void DrawEffect::RotatePersistent(uint32_t start, uint32_t duration, double angle, int) {
    Append(m_Persistent, {stDrawEffectRecord::ROTATE, start, duration, 0, 0, angle, nullptr});
}
void DrawEffect::Alpha(uint32_t start, uint32_t duration, int delta, int) {
    Append(m_Normal, {stDrawEffectRecord::ALPHA, start, duration, delta, 0, 0.0, nullptr});
}
void DrawEffect::AlphaPersistent(uint32_t start, uint32_t duration, int delta, int) {
    Append(m_Persistent, {stDrawEffectRecord::ALPHA, start, duration, delta, 0, 0.0, nullptr});
}
void DrawEffect::Color(uint32_t start, uint32_t duration, int delta, int) {
    Append(m_Normal, {stDrawEffectRecord::COLOR, start, duration, delta, 0, 0.0, nullptr});
}
void DrawEffect::ColorPersistent(uint32_t start, uint32_t duration, int delta, int) {
    Append(m_Persistent, {stDrawEffectRecord::COLOR, start, duration, delta, 0, 0.0, nullptr});
}
void DrawEffect::Loop(uint32_t start, uint32_t count, const DrawEffect& child) {
    Append(m_Normal, {stDrawEffectRecord::LOOP, start, count, 0, 0, 0.0, child.m_Normal});
}
void DrawEffect::LoopPersistent(uint32_t start, const DrawEffect& child) {
    Append(m_Persistent, {stDrawEffectRecord::PERSISTENT_LOOP, start, 0, 0, 0, 0.0, child.m_Normal});
}
