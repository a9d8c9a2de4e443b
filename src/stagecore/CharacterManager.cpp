#include "stagecore/CharacterManager.h"

CharacterManager g_CharacterManager;

namespace {
template <typename T>
void Fill(std::vector<std::unique_ptr<T>>& pool, int size) {
    // One more than the size: the counting runs while the count is not above it.
    for (int i = static_cast<int>(pool.size()); i <= size; ++i) pool.push_back(std::make_unique<T>());
}
}  // namespace

void CharacterManager::CreatePools() {
    Fill(m_Effects, m_EffectRingSize);
    Fill(m_BackEffects, m_BackEffectRingSize);
    Fill(m_PlayerBullets, m_PlayerBulletPoolSize);
    Fill(m_EnemyBullets, m_EnemyBulletPoolSize);
    Fill(m_Coins, m_CoinPoolSize);
}
