#include "adv/ADVManager.h"

ADVManager* g_ADVManager = nullptr;

ADVManager* GetADVManager() {
    if (!g_ADVManager) {
        g_ADVManager = new ADVManager();
        g_ADVManager->Init();
    }
    return g_ADVManager;
}

void ADVManager::Init() { m_Initialised = true; }
void ADVManager::Update() {}
void ADVManager::Draw() {}
bool ADVManager::IsFinished() const { return true; }
void ADVManager::EndScene() {}
void ADVManager::Shutdown() { m_Initialised = false; }
void ADVManager::ApplyKeyConfig() {}
