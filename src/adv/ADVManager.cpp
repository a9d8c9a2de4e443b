/*
 * Implements the talk engine's manager. GetADVManager makes one on first use and runs Init, which
 * builds the font, picture and input back-ends, the zemzemADV layer, the key bindings and the
 * message layout. Each per-frame call forwards to the layer and does nothing while there is none.
 * Shutdown drops only the layer; the destructor releases the back-ends as well.
 */
#include "adv/ADVManager.h"

#include "adv/ScenarioTable.h"
#include "adv/TalkBackEnds.h"
#include "adv/TextLayout.h"
#include "adv/zemzemADV.h"
#include "framework/input/KeyMap.h"

ADVManager* g_ADVManager = nullptr;

// The manager is kept and returned even when Init returns false.
ADVManager* GetADVManager() {
    if (!g_ADVManager) {
        g_ADVManager = new ADVManager();
        g_ADVManager->Init();
    }
    return g_ADVManager;
}

void DeleteADVManager(ADVManager* manager) {
    // A null manager is ignored; a running scene is ended through the layer before the destructor
    // frees its loaded data.
    if (!manager) return;
    if (manager->m_Layer) manager->m_Layer->EndScene();
    delete manager;
}

ADVManager::~ADVManager() {
    // The cached pictures are the picture back-end's to give back.
    if (m_Layer) m_Layer->FreeLoadedData();
    m_Layer.reset();
    m_Input.reset();
    m_Pictures.reset();
    m_Font.reset();
}

bool ADVManager::Init() {
    auto font = std::make_shared<FontPhysicalLayer>();
    font->LoadFont(u"font.nfq", 26);
    font->LoadFont(u"font_rubi.nfq", 12);
    font->SelectFont(26, 0);
    m_Font = font;
    m_Pictures = std::make_shared<DrawPhysicalLayer>();
    m_Input = std::make_shared<InputFunctionLayer>();
    m_Input->SetRepeat(TALK_FAST, 5, 5);
    m_Layer = std::make_unique<zemzemADV>(m_Pictures, m_Font, m_Input);
    ApplyKeyConfig();
    SetGameMessageLayout(m_Layer->m_Layout);
    return m_Layer->LateSetUp();
}

void ADVManager::ApplyKeyConfig() {
    if (m_Input) BindTalkActions(*m_Input, g_KeyMap[0]);
}

void ADVManager::StartScenario(int n) {
    if (!m_Layer) return;
    if (const char* path = ScenarioScript(n)) m_Layer->RequestScript(path);
}

void ADVManager::StartScript(const char* path) {
    if (m_Layer && path) m_Layer->RequestScript(path);
}

void ADVManager::EndScene() {
    if (m_Layer) m_Layer->EndScene();
}

// With no layer, as after Shutdown, this gives false, so callers see an unfinished scene.
bool ADVManager::IsFinished() { return m_Layer && m_Layer->IsFinished(); }

void ADVManager::Update() {
    if (m_Layer) m_Layer->Update();
}

void ADVManager::Draw() {
    if (m_Layer) m_Layer->Draw();
}

void ADVManager::Shutdown() {
    if (!m_Layer) return;
    m_Layer->FreeLoadedData();
    m_Layer.reset();
}
