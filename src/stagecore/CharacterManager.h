// The map-object manager: the object lists, the effect rings and the pools of shots and
// coins, filled once at game initialisation and reused as rings.
#pragma once

#include <memory>
#include <vector>

#include "sprites/EffectObject.h"
#include "stagecore/Coin.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/PlayerBullet.h"

class CharacterManager {
public:
    int m_NextId = 0;
    int m_EffectCursor = 0, m_EffectRingSize = 2400;
    int m_BackEffectCursor = 0, m_BackEffectRingSize = 300;
    int m_EnemyBulletCursor = 0, m_EnemyBulletPoolSize = 600;
    int m_PlayerBulletCursor = 0, m_PlayerBulletPoolSize = 200;
    int m_CoinCursor = 0, m_CoinPoolSize = 500;

    std::vector<std::unique_ptr<cEffectObject>> m_Effects;
    std::vector<std::unique_ptr<cEffectObject>> m_BackEffects;
    std::vector<std::unique_ptr<EnemyBullet>> m_EnemyBullets;
    std::vector<std::unique_ptr<cPlayerBullet>> m_PlayerBullets;
    std::vector<std::unique_ptr<Coin>> m_Coins;

    // Every pool with one record more than its size, in the order effects, back effects,
    // player shots, enemy shots, coins.
    void CreatePools();
};

extern CharacterManager g_CharacterManager;
