// The talk screen as the engine core sees it: what a scene asks the screen to show. The
// game's screen implements it; NullADVDrawLayer shows nothing and is never busy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adv/DrawFunctionLayer.h"

class ADVDrawLayer {
public:
    explicit ADVDrawLayer(std::shared_ptr<DrawFunctionLayer> list) : m_DrawList(std::move(list)) {}
    virtual ~ADVDrawLayer() = default;
    virtual void LoadResources() {}
    virtual void Clear() {}
    virtual void BeginScene() {}
    virtual void SetAutoIcon(bool) {}
    virtual void HideWindow() = 0;
    virtual void ShowWindow() = 0;
    virtual int GetMaxPosition() const = 0;
    virtual void ShowMessage(int position, const std::string& text, int face, int minimumTime) = 0;
    virtual void PlaceChara(int position, bool active) = 0;
    virtual void RemoveChara(int position, bool wasActive) = 0;
    virtual void ActivateChara(int position) = 0;
    virtual void DeactivateChara(int position) = 0;
    virtual void ShowChoices(const std::vector<std::string>& choices) = 0;
    virtual void HighlightChoice(int index) = 0;
    virtual void UnhighlightChoice(int index) = 0;
    virtual void ClearChoices() = 0;
    virtual bool IsRightSide(int position) const = 0;
    virtual void ScrollBacklog(bool down) = 0;
    virtual void RefreshBacklog() = 0;
    virtual void OpenBacklog() = 0;
    virtual void CloseBacklog() = 0;
    virtual void DrawBG(int n) = 0;
    // The picture object of the character at a position; null when there is none.
    virtual std::shared_ptr<IDrawObject> GetCharaDrawObject(int) { return nullptr; }
    // Non-zero while the current message is still showing (letters, voice, auto-mode wait).
    virtual int IsMessageBusy() const = 0;

protected:
    std::shared_ptr<DrawFunctionLayer> m_DrawList;
};

// Four character positions, nothing shown.
class NullADVDrawLayer : public ADVDrawLayer {
public:
    using ADVDrawLayer::ADVDrawLayer;
    void HideWindow() override {}
    void ShowWindow() override {}
    int GetMaxPosition() const override { return 3; }
    void ShowMessage(int, const std::string&, int, int) override {}
    void PlaceChara(int, bool) override {}
    void RemoveChara(int, bool) override {}
    void ActivateChara(int) override {}
    void DeactivateChara(int) override {}
    void ShowChoices(const std::vector<std::string>&) override {}
    void HighlightChoice(int) override {}
    void UnhighlightChoice(int) override {}
    void ClearChoices() override {}
    bool IsRightSide(int position) const override { return position > 1; }
    void ScrollBacklog(bool) override {}
    void RefreshBacklog() override {}
    void OpenBacklog() override {}
    void CloseBacklog() override {}
    void DrawBG(int) override {}
    int IsMessageBusy() const override { return 0; }
};
