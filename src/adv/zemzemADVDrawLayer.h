// The game's talk screen: the message window and text, the speakers' names, the characters
// at their four places (the speaker bright, the others dimmed), backgrounds, the auto-mode
// mark and the backlog, all as draw objects in the scene's draw list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adv/ADVDrawLayer.h"
#include "adv/DrawObject.h"

class BasicADVLayer;

class zemzemADVDrawLayer : public ADVDrawLayer {
public:
    // The screen's places and priorities.
    static constexpr float kCharaFootX[4] = {284, 500, 701, 958};
    static constexpr float kCharaFootY = 720;
    static constexpr uint32_t kDimmed = 0xFFAAAAAA;
    static constexpr int kNamePriority = 0;
    static constexpr int kTextPriority = 1;
    static constexpr int kWindowPriority = 3;
    static constexpr int kActivePriority = 5;
    static constexpr int kInactivePriority = 7;
    static constexpr int kBackgroundPriority = 12;
    static constexpr int kAutoPriority = -4;
    static constexpr int kBacklogPanelPriority = -10;
    static constexpr int kBacklogRowPriority = -12;
    static constexpr float kMessageX = 318, kMessageY = 516;
    // The message body's clip: a line ends at x 975.
    static inline const CADVRect kMessageClip{320, 520, 655, 160};
    static constexpr int kBackgroundCount = 6;

    zemzemADVDrawLayer(std::shared_ptr<DrawFunctionLayer> list, BasicADVLayer* host);

    void LoadResources() override;
    void Clear() override;
    void BeginScene() override;
    void SetAutoIcon(bool on) override;
    void HideWindow() override;
    void ShowWindow() override;
    int GetMaxPosition() const override { return 3; }
    void ShowMessage(int position, const std::string& text, int face, int minimumTime) override;
    void PlaceChara(int position, bool active) override;
    void RemoveChara(int position, bool wasActive) override;
    void ActivateChara(int position) override;
    void DeactivateChara(int position) override;
    // Choices have no look in this game.
    void ShowChoices(const std::vector<std::string>&) override {}
    void HighlightChoice(int index) override;
    void UnhighlightChoice(int index) override;
    void ClearChoices() override {}
    bool IsRightSide(int position) const override { return position > 1; }
    // Towards newer records when `newer`, else towards older ones.
    void ScrollBacklog(bool newer) override;
    void RefreshBacklog() override;
    void OpenBacklog() override;
    void CloseBacklog() override;
    void DrawBG(int n) override;
    int IsMessageBusy() const override;
    std::shared_ptr<IDrawObject> GetCharaDrawObject(int position) override;

    // The scripts' window modes: the ending window (fading in over n frames when n > 0), and
    // back to the default scene.
    void SetEndingMode(int n);
    void SetDefaultMode(int n);

    struct stNameSlot {
        bool m_Shown = false;
        std::shared_ptr<StringDrawObject> m_Name;
    };
    struct stChoiceEntry {
        DrawObjectHandle m_Back, m_Text;
    };

    BasicADVLayer* m_Host;
    int m_Mode = 0;  // 0 default, 1 ending
    // The screen's own pictures, held for the whole session.
    TalkPictureRef m_System, m_Auto, m_BacklogPicture;
    TalkPictureRef m_Backgrounds[kBackgroundCount];
    DrawObjectHandle m_Window, m_BacklogPanel, m_BacklogUp, m_BacklogDown, m_AutoMark;
    std::shared_ptr<SentStringDrawObject> m_Message;
    stNameSlot m_Names[4];
    std::vector<stChoiceEntry> m_Choices;
    DrawObjectHandle m_Charas[4];
    int m_BacklogCursor = 0, m_BacklogViewCursor = 0;
    float m_MessageX = kMessageX, m_MessageY = kMessageY;
    int m_ActiveCount = 0;

private:
    // Removes the band, lets go of what the screen holds but the backlog and the auto mark,
    // and puts a new ending window in place (steps shared by the two mode switches).
    void SwitchMode(int mode, int fadeFrames);
    void ShowName(int position);
    void RemoveName(int position);
    void BuildPicture(int position);
    DrawObjectHandle Picture(float x, float y, const TalkPictureRef& picture, const CADVRect& src) const;
    std::shared_ptr<StringDrawObject> Laid(const std::string& text, const CADVRect* clip) const;
    std::shared_ptr<StringDrawObject> LaidOrEmpty(const std::string& text, const CADVRect* clip) const;
};
