#include "adv/ADVManager.h"

#include "adv/ScenarioTable.h"
#include "adv/zemzemADV.h"
#include "framework/input/KeyMap.h"

ADVManager* g_ADVManager = nullptr;

ADVManager* GetADVManager() {
    if (!g_ADVManager) {
        g_ADVManager = new ADVManager();
        g_ADVManager->Init();
    }
    return g_ADVManager;
}

void DeleteADVManager(ADVManager* manager) {
    if (!manager) return;
    if (manager->m_Layer) manager->m_Layer->EndScene();
    delete manager;
}

ADVManager::~ADVManager() {
    m_Layer.reset();
    m_Input.reset();
    m_Pictures.reset();
    m_Font.reset();
}

bool ADVManager::Init() {
    m_Font = std::make_shared<NullFontPhysicalLayer>();
    m_Pictures = std::make_shared<NullDrawPhysicalLayer>();
    m_Input = std::make_shared<InputFunctionLayer>();
    m_Input->SetRepeat(TALK_FAST, 5, 5);
    m_Layer = std::make_unique<zemzemADV>(m_Pictures, m_Font, m_Input);
    ApplyKeyConfig();
    stMessageLayout& layout = m_Layer->m_Layout;
    layout.m_FontSize = 24;
    layout.m_RubySize = 12;
    layout.m_BodyStyle = 0;
    layout.m_RubyStyle = 0;
    layout.m_RubyLetterSpacing = 0;
    layout.m_LetterSpacing = 0;
    layout.m_LineGap = 10;
    layout.m_LetterWait = 1;
    layout.m_PauseWait = 12;
    layout.m_AfterMessageWait = 120;
    layout.m_VoiceExtraWait = 15;
    // This game has no icons: every name resolves to no picture.
    layout.m_IconResolver = [](const std::string&, CADVRect& src, uint32_t& colour) -> TalkImage {
        src = CADVRect(0, 0, 30, 30);
        colour = 0xFFFFFFFF;
        return nullptr;
    };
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
