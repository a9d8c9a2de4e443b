// The talk engine's single entry point: callers start a scene by number, drive it a frame at
// a time until it has finished, then end it.
#pragma once

#include <memory>

#include "adv/ScriptHost.h"

class ADVManager {
public:
    virtual ~ADVManager();
    // Starts the scene of the scenario table; a number without a scene changes nothing.
    virtual void StartScenario(int n);
    virtual void StartScript(const char* path);
    virtual void EndScene();
    // The layer's finished flag (true also while no scene runs); false while no layer exists.
    virtual bool IsFinished();
    virtual void Update();
    virtual void Draw();
    virtual void Reserved() {}
    // Frees the engine's loaded data and the layer; the back-ends stay.
    virtual void Shutdown();
    // Builds the back-ends, the layer and the Lua state; the script host's result.
    virtual bool Init();
    // Takes player 1's key and pad bindings into the talk input, with the fixed keys.
    void ApplyKeyConfig();

    std::unique_ptr<BasicADVLayer> m_Layer;
    std::shared_ptr<IFontPhysicalLayer> m_Font;
    std::shared_ptr<IDrawPhysicalLayer> m_Pictures;
    std::shared_ptr<InputFunctionLayer> m_Input;
};

extern ADVManager* g_ADVManager;

// The engine, made and initialised on first use.
ADVManager* GetADVManager();
// Ends a running scene and destroys the manager (the clean-up at exit).
void DeleteADVManager(ADVManager* manager);
