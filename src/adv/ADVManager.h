// The talk engine's single entry point.
#pragma once

class ADVManager {
public:
    void Init();
    void Update();
    void Draw();
    bool IsFinished() const;
    void EndScene();
    void Shutdown();
    // Takes the players' bindings into the engine's own input actions.
    void ApplyKeyConfig();

    bool m_Initialised = false;
};

extern ADVManager* g_ADVManager;

// The engine, made and initialised on first use.
ADVManager* GetADVManager();
