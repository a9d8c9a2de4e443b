// What the map-object tests share: a manager with its pools, the game's table of creators, and
// a recording object. The globals start fresh for every test (support/FreshGame.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "game/ObjectCreators.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"

inline CharacterManager& Manager() { return g_CharacterManager; }

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_CharacterManager.CreatePools();
        InstallObjectCreators();
        g_GameMode = GAME_MODE_STAGE;
    }
};

// Logs the passes' calls into a shared list as "<name>:<operation>".
class cProbe : public cEnemyObjectBase {
public:
    cProbe(std::vector<std::string>* log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    void ClearContacts() override { Record("clear"); }
    void Hit() override { Record("hit"); }
    void Die() override { Record("die"); }
    void Respawn() override { Record("respawn"); }
    void DieFalling() override { Record("fall"); }
    void Draw() override { Record("draw"); }
    void MoveWithScroll() override { Record("scroll"); }

    void Record(const char* what) {
        if (m_Log) m_Log->push_back(m_Name + ":" + what);
    }

private:
    std::vector<std::string>* m_Log;
    std::string m_Name;
};

inline cEnemyObjectBase& AddStageObject(std::unique_ptr<cEnemyObjectBase> o) {
    g_CharacterManager.m_StageObjects.push_back(std::move(o));
    return *g_CharacterManager.m_StageObjects.back();
}
