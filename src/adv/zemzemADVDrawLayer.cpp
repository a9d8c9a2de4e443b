/*
 * Builds the game's talk screen as draw objects in the host's shared draw list, at fixed
 * priorities: the window, character pictures, name plates, the message, backgrounds, choices and
 * the backlog. The host supplies the layout, pictures, character slots, display names and backlog
 * records. LoadResources must run before Clear, because Clear builds the window from the system
 * picture. Priorities 0 to 4 hide and show together with the window. Clear removes the band −12 to
 * 12 and SwitchMode removes 0 to 12. m_Mode 0 is the default mode and 1 the ending mode; in any
 * other mode messages and character pictures are refused.
 */
#include "adv/zemzemADVDrawLayer.h"

#include "adv/ScriptHost.h"
#include "stagecore/CharacterManager.h"

namespace {

// DrawBG's number n picks entry n.
const char* const kBackgroundFiles[zemzemADVDrawLayer::kBackgroundCount] = {
    "talk/bg/cutin01.png", "talk/bg/cutin02.png", "talk/bg/ed03.png",
    "talk/bg/bg01.png",    "talk/bg/bg02.png",    "img/bg/BG_01_b.png",
};

// A backlog row's text wraps at 830 pixels.
const CADVRect kBacklogClip(0, 0, 830, 180);
// Rows from the bottom up: the record at the cursor sits at y 489 and the next two above it.
constexpr float kBacklogRowY[3] = {489, 291, 93};
// Names are centred on x 161; text starts at x 298.
constexpr float kBacklogNameX = 161, kBacklogTextX = 298;
constexpr float kNameCentreX = 153, kNameY = 513;

// Hidden together when the player hides the window: names, text and the window.
constexpr int kWindowBandFirst = 0, kWindowBandLast = 4;

}  // namespace

zemzemADVDrawLayer::zemzemADVDrawLayer(std::shared_ptr<DrawFunctionLayer> list, BasicADVLayer* host)
    : ADVDrawLayer(std::move(list)), m_Host(host) {}

// The image is drawn at (x, y) in opaque white, without mirroring.
DrawObjectHandle zemzemADVDrawLayer::Picture(float x, float y, const TalkPictureRef& picture,
                                             const CADVRect& src) const {
    return MakeADVShared<ImageDrawObject>(CADVPoint(x, y), picture, src, 0xFFFFFFFF, false);
}

// Without a font the object stays empty. A markup error is not caught here; LaidOrEmpty catches
// it.
std::shared_ptr<StringDrawObject> zemzemADVDrawLayer::Laid(const std::string& text, const CADVRect* clip) const {
    auto s = MakeADVShared<StringDrawObject>(CADVPoint(0, 0));
    if (IFontPhysicalLayer* font = m_DrawList->Font()) s->Build(m_Host->m_Layout, *font, text, clip);
    return s;
}

std::shared_ptr<StringDrawObject> zemzemADVDrawLayer::LaidOrEmpty(const std::string& text,
                                                                 const CADVRect* clip) const {
    // The backlog is laid out outside any script call, where an error has nowhere to go; a
    // record whose markup does not parse (its message already failed) shows nothing.
    try {
        return Laid(text, clip);
    } catch (const MarkupError&) {
        return MakeADVShared<StringDrawObject>(CADVPoint(0, 0));
    }
}

void zemzemADVDrawLayer::LoadResources() {
    m_System = m_Host->GetPicture("talk/talksystem.png");
    m_Auto = m_Host->GetPicture("talk/auto.png");
    m_BacklogPicture = m_Host->GetPicture("talk/backlog.png");
    // Pictures are fetched once; Clear then builds the window from m_System.
    for (int i = 0; i < kBackgroundCount; ++i) m_Backgrounds[i] = m_Host->GetPicture(kBackgroundFiles[i]);
    Clear();
}

void zemzemADVDrawLayer::Clear() {
    // Kept: only the band -12..12 goes; what a script placed outside it stays listed.
    for (int p = -12; p <= 12; ++p) m_DrawList->RemovePriority(p);
    // The window band is shown again, so a window the player hid does not stay hidden into the
    // next scene.
    ShowWindow();
    for (auto& c : m_Charas) c.reset();
    m_Window.reset();
    m_BacklogPanel.reset();
    m_BacklogUp.reset();
    m_BacklogDown.reset();
    m_AutoMark.reset();
    m_Message.reset();
    m_Choices.clear();
    for (auto& n : m_Names) n = stNameSlot{};
    m_BacklogCursor = m_BacklogViewCursor = 0;
    m_Mode = 0;
    // The window and the auto mark are built but not listed here: BeginScene lists the window and
    // SetAutoIcon lists the mark.
    m_Window = Picture(0, 471, m_System, CADVRect(0, 0, 1280, 224));
    m_AutoMark = Picture(1210, 406, m_Auto, CADVRect(0, 0, 64, 55));
    m_MessageX = kMessageX;
    m_MessageY = kMessageY;
    m_ActiveCount = 0;
}

void zemzemADVDrawLayer::BeginScene() {
    // InsertOrMove lets BeginScene run again without listing the window twice.
    m_DrawList->InsertOrMove(kWindowPriority, m_Window);
    // Only the default mode resets the effects and the message position; in the ending mode the
    // position a script set stays.
    if (m_Mode == 0) {
        g_CharacterManager.ResetEffects();
        m_MessageX = kMessageX;
        m_MessageY = kMessageY;
    }
    m_ActiveCount = 0;
}

void zemzemADVDrawLayer::SetAutoIcon(bool on) {
    if (on)
        m_DrawList->InsertOrMove(kAutoPriority, m_AutoMark);
    else
        m_DrawList->Remove(m_AutoMark.get());
}

void zemzemADVDrawLayer::HideWindow() {
    for (int p = kWindowBandFirst; p <= kWindowBandLast; ++p) m_DrawList->HidePriority(p);
}

void zemzemADVDrawLayer::ShowWindow() {
    for (int p = kWindowBandFirst; p <= kWindowBandLast; ++p) m_DrawList->ShowPriority(p);
}

// The old message is flagged for deletion before the font check, so a missing font leaves no
// message at all.
void zemzemADVDrawLayer::ShowMessage(int, const std::string& text, int, int minimumTime) {
    if (m_Mode != 0 && m_Mode != 1) return;
    if (m_Message) {
        m_Message->SetDelete(0);
        m_Message.reset();
    }
    IFontPhysicalLayer* font = m_DrawList->Font();
    if (!font) return;
    const stMessageLayout& layout = m_Host->m_Layout;
    auto message = MakeADVShared<SentStringDrawObject>(
        CADVPoint(m_MessageX, m_MessageY - static_cast<float>(layout.m_RubySize)));
    message->Build(layout, *font, text, minimumTime, layout.m_TextColour, &kMessageClip);
    m_Message = message;
    m_DrawList->Insert(kTextPriority, m_Message);
}

void zemzemADVDrawLayer::ShowName(int position) {
    // The position must be 0 to 3 and also inside the host's slot list.
    if (position < 0 || position > 3 || static_cast<size_t>(position) >= m_Host->m_Slots.size()) return;
    const stCharaSlot& slot = m_Host->m_Slots[static_cast<size_t>(position)];
    if (!slot.m_InUse) return;
    auto chara = m_Host->m_Charas.find(slot.m_Name);
    if (chara == m_Host->m_Charas.end()) return;
    // Mended: a name shown again replaces the one shown before, which stayed listed for good.
    RemoveName(position);
    // Centred on x 153, using the width's half truncated: a 101-pixel name starts at 153 − 50 =
    // 103.
    auto name = Laid(chara->second.m_DisplayName, nullptr);
    // The place comes from a table by the active count whose rows are all the same.
    name->SetPosition(CADVPoint(kNameCentreX - static_cast<float>(static_cast<int>(name->m_Size.m_W / 2)), kNameY));
    m_Names[position] = {true, name};
    m_DrawList->Insert(kNamePriority, name);
}

void zemzemADVDrawLayer::RemoveName(int position) {
    if (position < 0 || position > 3) return;
    stNameSlot& slot = m_Names[position];
    if (slot.m_Name) slot.m_Name->SetDelete(0);
    slot = stNameSlot{};
}

void zemzemADVDrawLayer::BuildPicture(int position) {
    if ((m_Mode != 0 && m_Mode != 1) || position < 0 || position > 3) return;
    // The host builds the picture at the slot's foot point with the host's mirroring for that
    // slot.
    DrawObjectHandle picture = m_Host->GetCharaDrawObject(position, CADVPoint(kCharaFootX[position], kCharaFootY),
                                                          m_Host->Mirror(position));
    if (!picture) return;
    // Fades in over 10 frames, sliding 20 pixels in from the outer side of its half.
    const int dx = position < 2 ? -20 : 20;
    DrawEffect entrance;
    entrance.Alpha(0, 0, -255, 0);
    entrance.Alpha(0, 10, 255, 0);
    entrance.Move(0, 0, dx, 0, 0);
    entrance.Move(0, 10, -dx, 0, 0);
    picture->AddDrawEffect(entrance);
    // Listed as active; PlaceChara moves an inactive character's picture to the inactive priority.
    m_DrawList->Insert(kActivePriority, picture);
    m_Charas[position] = std::move(picture);
}

// An active character's name is shown and the count goes up before the picture is built.
void zemzemADVDrawLayer::PlaceChara(int position, bool active) {
    if (position < 0 || position > 3) return;
    if (active) {
        ShowName(position);
        ++m_ActiveCount;
    }
    BuildPicture(position);
    if (!active && m_Charas[position]) {
        m_Charas[position]->SetColor(kDimmed);
        m_DrawList->InsertOrMove(kInactivePriority, m_Charas[position]);
    }
}

// The count goes down only when the caller says the character was active.
void zemzemADVDrawLayer::RemoveChara(int position, bool wasActive) {
    if (position < 0 || position > 3) return;
    RemoveName(position);
    if (m_Charas[position]) {
        m_Charas[position]->SetDelete(0);
        m_Charas[position].reset();
    }
    if (wasActive) --m_ActiveCount;
}

// The count changes whatever the character's state was, so callers pair this with DeactivateChara.
void zemzemADVDrawLayer::ActivateChara(int position) {
    if (position < 0 || position > 3) return;
    ShowName(position);
    if (m_Charas[position]) {
        m_Charas[position]->SetColor(0xFFFFFFFF);
        m_DrawList->InsertOrMove(kActivePriority, m_Charas[position]);
    }
    ++m_ActiveCount;
}

void zemzemADVDrawLayer::DeactivateChara(int position) {
    if (position < 0 || position > 3) return;
    RemoveName(position);
    if (m_Charas[position]) {
        m_Charas[position]->SetColor(kDimmed);
        m_DrawList->InsertOrMove(kInactivePriority, m_Charas[position]);
    }
    --m_ActiveCount;
}

void zemzemADVDrawLayer::HighlightChoice(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_Choices.size()) return;
    for (auto* o : {&m_Choices[index].m_Back, &m_Choices[index].m_Text})
        if (*o) (*o)->SetColor(0xFFFFFFFF);
}

// The same dimmed colour goes on both the back and the text.
void zemzemADVDrawLayer::UnhighlightChoice(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_Choices.size()) return;
    for (auto* o : {&m_Choices[index].m_Back, &m_Choices[index].m_Text})
        if (*o) (*o)->SetColor(0xC8AAAAAA);
}

// Each call lists another full-screen picture; earlier backgrounds are not removed here.
void zemzemADVDrawLayer::DrawBG(int n) {
    if (n < 0 || n >= kBackgroundCount) return;
    m_DrawList->Insert(kBackgroundPriority, Picture(0, 0, m_Backgrounds[n], CADVRect(0, 0, 1280, 720)));
}

// In auto mode the raw timer is returned. Otherwise the message counts as done once the timer
// falls below the after-message wait: with 120, a timer of 125 gives 125 and 119 gives 0.
int zemzemADVDrawLayer::IsMessageBusy() const {
    if (!m_Message) return 0;
    const int timer = m_Message->GetTimer();
    return (m_Host->m_Layout.m_Auto || timer >= m_Host->m_Layout.m_AfterMessageWait) ? timer : 0;
}

std::shared_ptr<IDrawObject> zemzemADVDrawLayer::GetCharaDrawObject(int position) {
    // While skipping, scripts get a fresh object that draws nothing, rather than null.
    if (m_Host->m_Skipping) return MakeADVShared<NullDrawObject>();
    if (position < 0 || position > 3) return nullptr;
    return m_Charas[position];
}

// Unlike Clear, this keeps the auto mark and the backlog pictures, and does not reset the active
// count.
void zemzemADVDrawLayer::SwitchMode(int mode, int fadeFrames) {
    m_Mode = mode;
    // Negative priorities stay: the backlog and the auto-mode mark.
    for (int p = 0; p <= 12; ++p) m_DrawList->RemovePriority(p);
    ShowWindow();
    for (auto& c : m_Charas) c.reset();
    m_Window.reset();
    m_Message.reset();
    m_Choices.clear();
    for (auto& n : m_Names) n = stNameSlot{};
    m_BacklogCursor = m_BacklogViewCursor = 0;
    // The window is rebuilt from a lower part of the sheet at y 445 but is not listed here:
    // SetEndingMode lists it, and SetDefaultMode does so through BeginScene.
    m_Window = Picture(0, 445, m_System, CADVRect(0, 1444, 1280, 261));
    m_MessageX = kMessageX;
    m_MessageY = kMessageY;
    if (fadeFrames > 0) {
        DrawEffect fade;
        fade.Alpha(0, 0, -255, 0);
        fade.Alpha(0, static_cast<uint32_t>(fadeFrames), 255, 0);
        m_Window->SetDrawEffect(fade);
        m_Window->Update(0);
    }
}

void zemzemADVDrawLayer::SetEndingMode(int n) {
    SwitchMode(1, n);
    m_DrawList->Insert(kWindowPriority, m_Window);
}

// Kept: the default mode keeps the ending window's picture and place.
void zemzemADVDrawLayer::SetDefaultMode(int n) {
    SwitchMode(0, n);
    // BeginScene lists the window, and because the mode is now 0 it also resets the effects and
    // the message position.
    BeginScene();
}

void zemzemADVDrawLayer::OpenBacklog() {
    // Only the panel is listed; RefreshBacklog decides whether each arrow shows.
    m_BacklogPanel = Picture(0, 26, m_BacklogPicture, CADVRect(5, 0, 1280, 677));
    m_DrawList->Insert(kBacklogPanelPriority, m_BacklogPanel);
    m_BacklogCursor = m_BacklogViewCursor = 0;
    m_BacklogUp = Picture(600, 35, m_BacklogPicture, CADVRect(0, 677, 84, 57));
    m_BacklogDown = Picture(600, 658, m_BacklogPicture, CADVRect(84, 677, 84, 57));
}

void zemzemADVDrawLayer::ScrollBacklog(bool newer) {
    const int n = static_cast<int>(m_Host->m_Backlog.size());
    // Record 0 is the newest, so "newer" moves the cursor down.
    if (newer) {
        if (m_BacklogCursor > 0) --m_BacklogCursor;
    } else if (m_BacklogCursor + 1 < n - 2) {
        ++m_BacklogCursor;
    }
    m_BacklogViewCursor = m_BacklogCursor;
}

void zemzemADVDrawLayer::RefreshBacklog() {
    const auto& records = m_Host->m_Backlog;
    const int n = static_cast<int>(records.size());
    const int c = m_BacklogCursor;
    // A cursor equal to n draws no rows but still updates the arrows.
    if (c < 0 || c > n) return;
    // The rows are rebuilt on every refresh; the previous ones are removed first.
    m_DrawList->RemovePriority(kBacklogRowPriority);
    for (int e = c; e < n && e < c + 3; ++e) {
        const stBacklogRecord& record = records[static_cast<size_t>(e)];
        const float y = kBacklogRowY[e - c];
        uint32_t nameColour = 0xFFFFFFFF, textColour = 0xFFFFFFFF;
        // Record 0 and the last record get their own colours; a record that is both takes record
        // 0's.
        if (e == 0) {
            nameColour = 0xFFFFF0F0;
            textColour = 0xFFF0F0F0;
        } else if (e == n - 1) {
            nameColour = textColour = 0xFFF0F0F0;
        }
        // A record with an empty name or empty text skips that part.
        if (!record.m_DisplayName.empty()) {
            auto name = LaidOrEmpty(record.m_DisplayName, nullptr);
            name->SetPosition(CADVPoint(kBacklogNameX - static_cast<float>(static_cast<int>(name->m_Size.m_W * 0.5f)), y));
            name->SetColor(nameColour);
            m_DrawList->Insert(kBacklogRowPriority, name);
        }
        if (!record.m_Text.empty()) {
            auto text = LaidOrEmpty(record.m_Text, &kBacklogClip);
            text->SetPosition(CADVPoint(kBacklogTextX, y));
            text->SetColor(textColour);
            m_DrawList->Insert(kBacklogRowPriority, text);
        }
    }
    // The up arrow shows while older records lie beyond the three shown: with 5 records, at cursor
    // 0 and 1 but not at 2. The down arrow shows from cursor 1 on.
    if (c < n - 3)
        m_DrawList->InsertOrMove(kBacklogPanelPriority, m_BacklogUp);
    else
        m_DrawList->Remove(m_BacklogUp.get());
    if (c < 1)
        m_DrawList->Remove(m_BacklogDown.get());
    else
        m_DrawList->InsertOrMove(kBacklogPanelPriority, m_BacklogDown);
}

// The cursor is left as it is; OpenBacklog sets it back to 0.
void zemzemADVDrawLayer::CloseBacklog() {
    m_DrawList->RemovePriority(kBacklogRowPriority);
    for (auto* o : {&m_BacklogPanel, &m_BacklogUp, &m_BacklogDown}) {
        if (*o) (*o)->SetDelete(0);
        o->reset();
    }
}
