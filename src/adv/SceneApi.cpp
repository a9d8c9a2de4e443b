// The scene script API: the methods of "ADV" and the classes scripts use with them.
#include <algorithm>

#include "adv/ScriptHost.h"
#include "framework/file/OpenFile.h"
#include "framework/util/TextCode.h"
#include "platform/KitSystem.h"

namespace {

// Paths that name no file are remembered (as the load that failed) only while the cache is
// smaller than this: a script can make up names without end, a data set holds a few thousand.
constexpr size_t kRememberedPictures = 4096;

// A path that names no file, as the cache remembers it: any case and either separator alike.
std::u16string MissingPictureKey(std::u16string path) {
    // Only ASCII capitals are folded. Example: u"Pic/A.PNG" becomes u"missing pic/a.png".
    for (char16_t& c : path)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return u"missing " + path;
}

// Splits a ";"-separated name list, dropping empty pieces.
std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> out;
    size_t start = 0;
    // The loop runs while start <= size so that the last piece is taken, and npos is clamped to
    // the size. Example: "a;;b;" yields "a", then an empty piece, then "b", then an empty piece at
    // start 5; the result is {"a", "b"} and the loop ends at start 6.
    while (start <= names.size()) {
        const size_t end = std::min(names.find(';', start), names.size());
        if (end > start) out.push_back(names.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::vector<std::optional<int>> FacesFor(size_t count, const LuaTableArg& faces) {
    std::vector<std::optional<int>> out;
    // Lua tables count from 1, so the face for name i is read at index i + 1. The result always
    // has exactly count entries, each kept as IntAt returns it.
    for (size_t i = 0; i < count; ++i) out.push_back(faces.IntAt(static_cast<int>(i) + 1));
    return out;
}

}  // namespace

// Returns the stored m_Position of the first in-use slot with that name; AssignSlot keeps that
// value equal to the slot's index.
int BasicADVLayer::FindSlot(const std::string& name) const {
    for (const auto& slot : m_Slots)
        if (slot.m_InUse && slot.m_Name == name) return slot.m_Position;
    return -1;
}

void BasicADVLayer::CheckPosition(int position) const {
    // Without a draw layer the limit is the last slot index. With one, the draw layer's maximum
    // applies, and the size test still keeps the position a valid index into m_Slots.
    const int max = m_DrawLayer ? m_DrawLayer->GetMaxPosition() : static_cast<int>(m_Slots.size()) - 1;
    if (position < 0 || position > max || static_cast<size_t>(position) >= m_Slots.size())
        throw LuaError("ポジション番号が不正です: %d", position);
}

// m_Mirror and m_Position keep their old values, which are ignored while m_InUse is false.
void BasicADVLayer::ClearSlot(stCharaSlot& slot) {
    slot.m_InUse = false;
    slot.m_Active = false;
    slot.m_Name.clear();
    slot.m_Face = -1;
}

void BasicADVLayer::RemoveChara(const std::string& name) {
    for (auto& slot : m_Slots) {
        // Every slot is scanned rather than stopping at the first match, so each slot holding the
        // name is cleared.
        if (!slot.m_InUse || slot.m_Name != name) continue;
        // The draw layer learns whether the slot was highlighted before ClearSlot resets it.
        if (m_DrawLayer) m_DrawLayer->RemoveChara(slot.m_Position, slot.m_Active);
        ClearSlot(slot);
    }
}

BasicADVLayer::stPlacement BasicADVLayer::ResolvePlacement(const std::string& name, std::optional<int> position,
                                                           std::optional<int> face) {
    // With no position given, the character's current slot is used and it must be placed. A given
    // position is only range-checked, and the character need not be there.
    const int pos = position ? *position : FindSlot(name);
    if (!position && pos == -1) throw LuaError("キャラが設置されていません: %s", name.c_str());
    CheckPosition(pos);
    const stCharaSlot& slot = m_Slots[static_cast<size_t>(pos)];
    // The face is the given one, else the slot's current face if anyone occupies it, else 0.
    // Example: placing "a" with no face where "b" shows face 3 yields 3. The fourth field is true
    // only when this same character holds the slot, and the last field keeps the slot's face
    // before any change.
    return {pos, face ? *face : slot.m_InUse ? slot.m_Face : 0, Mirror(pos), slot.m_InUse && slot.m_Name == name,
            slot.m_Face};
}

bool BasicADVLayer::MakeRoom(const std::string& name, const stPlacement& place, bool mirrorTest) {
    bool removed = false;
    const int current = FindSlot(name);
    if (current != -1) {
        const stCharaSlot& at = m_Slots[static_cast<size_t>(current)];
        // The character is taken down when it must move or change face, or, with mirrorTest,
        // change mirroring. Otherwise it stays as it is.
        if (current != place.m_Position || at.m_Face != place.m_Face || (mirrorTest && at.m_Mirror != place.m_Mirror)) {
            RemoveChara(name);
            removed = true;
        }
    }
    const stCharaSlot& slot = m_Slots[static_cast<size_t>(place.m_Position)];
    if (slot.m_InUse && slot.m_Name != name) {
        // The name is copied because RemoveChara clears slot.m_Name while it still compares other
        // slots against its argument.
        RemoveChara(std::string(slot.m_Name));
        removed = true;
    }
    // True means the slot must be placed anew on the draw layer rather than just toggled.
    return removed;
}

void BasicADVLayer::AssignSlot(const std::string& name, const stPlacement& place, std::optional<int> face,
                               bool active, bool rebuilt) {
    stCharaSlot& slot = m_Slots[static_cast<size_t>(place.m_Position)];
    slot.m_InUse = true;
    slot.m_Position = place.m_Position;
    slot.m_Name = name;
    // An explicit face wins, else the face the character already had in this slot, else 0.
    slot.m_Face = face ? *face : place.m_HeldBefore ? place.m_FaceBefore : 0;
    slot.m_Mirror = place.m_Mirror;
    slot.m_Active = active;
    if (!m_DrawLayer) return;
    // A character that already held this slot and was not removed only changes its highlight;
    // otherwise it is placed fresh.
    if (place.m_HeldBefore && !rebuilt) {
        if (active)
            m_DrawLayer->ActivateChara(place.m_Position);
        else
            m_DrawLayer->DeactivateChara(place.m_Position);
    } else {
        m_DrawLayer->PlaceChara(place.m_Position, active);
    }
}

void BasicADVLayer::ActivateSpeakers(const std::vector<std::string>& names, std::optional<int> position,
                                     const std::vector<std::optional<int>>& faces) {
    // Every highlighted character that is not among the speakers is first dimmed where it stands.
    for (const auto& slot : m_Slots) {
        if (slot.m_InUse && slot.m_Active && std::find(names.begin(), names.end(), slot.m_Name) == names.end())
            PlaceDimmed(std::string(slot.m_Name), std::nullopt, std::nullopt, false);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // When there are fewer faces than names, the remaining speakers get no face.
        const std::optional<int> face = i < faces.size() ? faces[i] : std::nullopt;
        const stPlacement place = ResolvePlacement(name, position, face);
        const stCharaSlot& slot = m_Slots[static_cast<size_t>(place.m_Position)];
        // Both flags are read before MakeRoom, which may remove the character and change the slot.
        const bool dimmedHere = slot.m_InUse && !slot.m_Active && slot.m_Name == name;
        const bool placed = FindSlot(name) != -1;
        const bool removed = MakeRoom(name, place, true);
        // Already highlighted there with that face and mirror: nothing to do.
        if (placed && !dimmedHere && !removed) continue;
        // removed doubles as rebuilt, so a character that was taken down is placed again rather
        // than merely activated.
        AssignSlot(name, place, face, true, removed);
    }
}

void BasicADVLayer::PlaceDimmed(const std::string& name, std::optional<int> position, std::optional<int> face,
                                bool mirrorTest) {
    // While skipping, no placement is recorded at all.
    if (m_Skipping) return;
    const stPlacement place = ResolvePlacement(name, position, face);
    const stCharaSlot& slot = m_Slots[static_cast<size_t>(place.m_Position)];
    const bool placed = FindSlot(name) != -1;
    const bool removed = MakeRoom(name, place, mirrorTest);
    // replace is true for a character that was not on stage or was just removed.
    const bool replace = !placed || removed;
    // Already dimmed there.
    if (!(slot.m_InUse && slot.m_Active) && !replace) return;
    AssignSlot(name, place, face, false, replace);
}

void BasicADVLayer::ShowMessage(const std::vector<std::string>& names, const std::string& text, int voice,
                                const std::vector<std::optional<int>>& faces) {
    // While skipping, or for an empty list, nothing is shown, logged or checked.
    if (m_Skipping || names.empty()) return;
    const int first = FindSlot(names[0]);
    // The first speaker is checked before anything changes, so this throw leaves the stage
    // untouched.
    if (first == -1) throw LuaError("キャラが設置されていません: %s", names[0].c_str());
    // The first face is used for the backlog only when at least two faces are given. Single-name
    // calls pass one face, so they log the slot's face from before ActivateSpeakers changes it.
    const int backlogFace =
        faces.size() >= 2 && faces[0] ? *faces[0] : m_Slots[static_cast<size_t>(first)].m_Face;
    ActivateSpeakers(names, std::nullopt, faces);
    std::string display;
    for (size_t i = 0; i < names.size(); ++i) {
        auto it = m_Charas.find(names[i]);
        // An unregistered name throws after the speakers were already activated and before the
        // backlog entry is added.
        if (it == m_Charas.end()) throw LuaError("キャラが登録されていません: %s", names[i].c_str());
        if (i > 0) display += "<tume>&</tume>";
        display += it->second.m_DisplayName;
    }
    const int position = FindSlot(names[0]);
    // 1 for the right side, 0 otherwise, and 0 without a draw layer.
    const int side = m_DrawLayer && position >= 0 ? (m_DrawLayer->IsRightSide(position) ? 1 : 0) : 0;
    AddBacklog({display, names[0], text, backlogFace, side, voice});
    int minimumTime = 0;
    // Mended: the speaker's name becomes part of the voice's file name; a name that would
    // lead out of the voice folder plays nothing.
    if (voice >= 0 && !m_FastHeld && IsSafeTalkPath("voice/" + names[0])) {
        const int length = PlayVoice(ToWideString(names[0].c_str()), voice);
        // Example: a length of 90 with an extra wait of -20 gives 70, and a length of 10 with -20
        // is clamped to 0.
        minimumTime = std::max(0, m_Layout.m_VoiceExtraWait + length);
    }
    // Read after activation, so the face reflects any face given for the first speaker.
    const int face = position >= 0 ? m_Slots[static_cast<size_t>(position)].m_Face : 0;
    if (m_DrawLayer) m_DrawLayer->ShowMessage(position, text, face, minimumTime);
}

void BasicADVLayer::LuaMessage(const std::string& name, const std::string& text, std::optional<int> face) {
    // A voice of -1 plays nothing, because ShowMessage plays only voices of 0 or more.
    ShowMessage({name}, text, -1, {face});
}

void BasicADVLayer::LuaMessageMulti(const std::string& names, const std::string& text, LuaTableArg faces) {
    const auto list = SplitNames(names);
    ShowMessage(list, text, -1, FacesFor(list.size(), faces));
}

void BasicADVLayer::LuaMessageWithVoice(const std::string& name, const std::string& text, int voice,
                                        std::optional<int> face) {
    ShowMessage({name}, text, voice, {face});
}

void BasicADVLayer::LuaMessageWithVoiceMulti(const std::string& names, const std::string& text, int voice,
                                             LuaTableArg faces) {
    const auto list = SplitNames(names);
    ShowMessage(list, text, voice, FacesFor(list.size(), faces));
}

void BasicADVLayer::LuaMessageNoName(const std::string& text, std::optional<int> n) {
    if (m_Skipping) return;
    // Only the first highlighted slot is dimmed, and the loop stops there while PlaceDimmed
    // changes the slots.
    for (const auto& slot : m_Slots) {
        if (slot.m_InUse && slot.m_Active) {
            PlaceDimmed(std::string(slot.m_Name), std::nullopt, std::nullopt, true);
            break;
        }
    }
    // A narration backlog entry has empty names and -1 for face, side and voice.
    AddBacklog({"", "", text, -1, -1, -1});
    // n is passed as the position and defaults to 0; the face and minimum time are 0.
    if (m_DrawLayer) m_DrawLayer->ShowMessage(n.value_or(0), text, 0, 0);
}

void BasicADVLayer::LuaActive(const std::string& name, std::optional<int> position, std::optional<int> face) {
    if (m_Skipping) return;
    ActivateSpeakers({name}, position, {face});
}

void BasicADVLayer::LuaInactive(const std::string& name, std::optional<int> position, std::optional<int> face) {
    // Mirroring is compared, so a mirror change places the character anew.
    PlaceDimmed(name, position, face, true);
}

void BasicADVLayer::LuaDeleteChara(const std::string& name) {
    if (!m_Skipping) RemoveChara(name);
}

void BasicADVLayer::LuaDeleteAllChara() {
    if (m_Skipping) return;
    for (auto& slot : m_Slots) {
        // Every slot, whether in use or not, is reported to the draw layer before it is cleared.
        if (m_DrawLayer) m_DrawLayer->RemoveChara(slot.m_Position, slot.m_Active);
        ClearSlot(slot);
    }
}

void BasicADVLayer::LuaRegChara(lua_State* L, const std::string& name, const std::string& folder,
                                const std::string& display) {
    // The callback sends each of the character's pictures through GetPicture into the cache. The
    // global is set only when registration succeeds.
    const bool registered = RegisterCharaFromFolder(m_Charas, name, folder, display,
                                                    [this](const std::string& path) { GetPicture(path); });
    if (registered) SetCharaGlobal(L, name);
}

void BasicADVLayer::LuaDrawBG(int n) {
    if (!m_Skipping && m_DrawLayer) m_DrawLayer->DrawBG(n);
}

void BasicADVLayer::LuaWait(int frames) {
    if (m_Skipping) return;
    // Only arms the wait. Update counts it down and resumes the script once both the count and the
    // message are done.
    m_WaitFrames = frames;
    m_WaitPending = true;
}

void BasicADVLayer::LuaWaitMust(int frames) {
    if (m_Skipping) return;
    m_WaitFrames = frames;
    m_WaitPending = true;
    // Update then drops hurry, so the count cannot be cut short, and the script resumes only after
    // the wait ends.
    m_UninterruptibleWait = true;
}

void BasicADVLayer::LuaStopFast() {
    // From now on, holding the fast key cancels Update's hurry and advance until the key is
    // released.
    if (!m_Skipping) m_HoldFast = true;
}

std::shared_ptr<IDrawObject> BasicADVLayer::LuaDrawImage(int priority, const std::string& file,
                                                         const CADVPoint& position, const CADVRect& source,
                                                         bool mirror) {
    // During a skip, a draw object that draws nothing is returned instead of null.
    if (m_Skipping) return MakeADVShared<NullDrawObject>();
    // GetPicture returns null for a refused or unsafe path, and the object is still built and
    // inserted.
    auto object = MakeADVShared<ImageDrawObject>(position, GetPicture(file), source, 0xFFFFFFFFu, mirror);
    m_DrawList->Insert(priority, object);
    return object;
}

void BasicADVLayer::LuaSetSelectMessage(LuaAnyArg choices) {
    // A non-table argument changes nothing. An unreadable table returns only after ClearSelect has
    // already run.
    if (m_Skipping || !choices.IsTable()) return;
    ClearSelect();
    std::vector<std::string> values;
    if (!choices.AsTable().StringValues(values)) return;
    m_State = SCENE_CHOICE;
    m_ChoiceCount = static_cast<int>(values.size());
    // -1 means no choice is picked yet; the first MoveSelection picks the first or the last
    // choice.
    m_Cursor = -1;
    if (m_DrawLayer) m_DrawLayer->ShowChoices(values);
}

// 0 during a skip, and -1 when the player never moved the cursor.
int BasicADVLayer::LuaGetSelectResult() { return m_Skipping ? 0 : m_Cursor; }

void BasicADVLayer::LuaClearSelectMessage() {
    if (m_Skipping) return;
    ClearSelect();
    m_State = SCENE_MESSAGE;
}

void BasicADVLayer::LuaChangeBGM(int id) {
    if (m_Skipping) {
        // During a skip only the last track requested is kept; UpdateMessageInput plays it when
        // the skip ends.
        m_PendingMusic = id;
        m_MusicPending = true;
    } else {
        ChangeBgm(id);
    }
}

void BasicADVLayer::LuaPlaySE(int n) {
    if (!m_Skipping) PlaySe(n);
}

TalkPictureRef BasicADVLayer::GetPicture(const std::string& file) {
    std::string path = file;
    // Both separators become one before the path check and the lookup.
    std::replace(path.begin(), path.end(), '\\', '/');
    // Mended: a script names pictures of the game's data only.
    if (!IsSafeTalkPath(path)) return nullptr;
    const std::u16string wide = ToWideString(path.c_str());
    // Mended: keyed by the script's spelling while files are found without regard to case, the
    // cache loaded one file anew for every spelling (a path has thousands) and kept each copy
    // to the end. It is keyed by the file found.
    std::u16string key = FileIdentity(wide.c_str());
    // An empty identity means no file was found.
    const bool missing = key.empty();
    if (missing) key = MissingPictureKey(wide);
    // A hit includes a remembered failure, whose record has a null image.
    if (TalkPictureRef cached = m_PictureCache.Find(key)) return cached;
    // A key refused in this scene is not tried again until m_ScenePictures is reset.
    if (m_ScenePictures.m_Refused.count(key)) return nullptr;
    const TalkPictureCache::stLoad load =
        m_PictureCache.Load(key, wide, !missing || m_PictureCache.Size() < kRememberedPictures);
    if (load.m_Result == TalkPictureCache::eLoad::REFUSED) RefusePicture(key, path, load.m_Bytes);
    return load.m_Picture;
}

TalkImage BasicADVLayer::CreateImage(const std::string& file) {
    const TalkPictureRef picture = GetPicture(file);
    // Null for a refused or unsafe path and for a failed load's record.
    return picture ? picture->m_Image : nullptr;
}

// Mended: the cache kept every picture to the end, so a script could load pictures without end
// and hold them decoded. The cache is bounded for the whole session; a picture that does not
// fit beside those held is refused before it is read, and not tried again in this scene.
void BasicADVLayer::RefusePicture(const std::u16string& key, const std::string& path, int64_t bytes) {
    m_ScenePictures.m_Refused.insert(key);
    // Only the first refusal of a scene is logged; later ones only join the set.
    if (m_ScenePictures.m_Told) return;
    m_ScenePictures.m_Told = true;
    // The report names the set-up when there is no scene path or the scene has finished.
    const std::string scene = m_ScenarioPath.empty() || m_Finished ? "the talk set-up" : m_ScenarioPath;
    // Shifts round down. Example: 4190496 bytes shows as 4092 KB, and the default bound shows as
    // 128 MB.
    KitLog("talk pictures: " + path + " (" + std::to_string(bytes >> 10) + " KB with its file) does not fit in the " +
           std::to_string(m_PictureCache.Bound() >> 20) + " MB of talk pictures beside those held; it and any other " +
           "that does not fit are not loaded in " + scene);
}

// The returned handle is the cache's own. The share taken by CreateImage ends here, so the cache
// may free this picture when room is needed.
void* BasicADVLayer::LuaCreateImage(const std::string& file) { return CreateImage(file); }

// Kept: the handle holds nothing, as no call draws from it; a picture nothing holds is freed
// when another needs its room.
void BasicADVLayer::LuaReleaseImage(LuaAnyArg) {}

// Only loads the picture into the cache; the result is dropped.
void BasicADVLayer::LuaCreateCache(const std::string& file) { CreateImage(file); }

std::shared_ptr<IDrawObject> BasicADVLayer::LuaGetCharDrawObjByPos(int position) {
    if (m_Skipping) return MakeADVShared<NullDrawObject>();
    // Without a draw layer this returns null, unlike the skipping case.
    return m_DrawLayer ? m_DrawLayer->GetCharaDrawObject(position) : nullptr;
}

void BasicADVLayer::LuaSetMirror(int position, bool mirror) {
    // Kept by position until EndScene clears the map.
    if (!m_Skipping) m_MirrorMap[position] = mirror;
}

void BasicADVLayer::LuaSetAutoMode(bool on, std::optional<int> letterWait, std::optional<int> pauseWait,
                                   std::optional<int> afterWait) {
    if (on) {
        // Records that auto was off before, so the off call or EndScene turns it off again.
        if (!m_Layout.m_Auto) m_AutoOffAtSceneEnd = true;
        m_SavedLetterWait = m_Layout.m_LetterWait;
        m_SavedPauseWait = m_Layout.m_PauseWait;
        m_SavedAfterWait = m_Layout.m_AfterMessageWait;
        m_Layout.m_Auto = true;
        // Tells the off branch and EndScene to restore the saved waits.
        m_LayoutOverridden = true;
        if (letterWait) m_Layout.m_LetterWait = *letterWait;
        if (pauseWait) m_Layout.m_PauseWait = *pauseWait;
        if (afterWait) m_Layout.m_AfterMessageWait = *afterWait;
        if (m_DrawLayer) m_DrawLayer->SetAutoIcon(true);
        m_State = SCENE_FORCED_AUTO;
    } else {
        // Auto is turned off only if setAutoMode turned it on; otherwise the icon just shows the
        // current setting.
        if (m_AutoOffAtSceneEnd) {
            m_AutoOffAtSceneEnd = false;
            m_Layout.m_Auto = false;
            if (m_DrawLayer) m_DrawLayer->SetAutoIcon(false);
        } else if (m_DrawLayer) {
            m_DrawLayer->SetAutoIcon(m_Layout.m_Auto);
        }
        if (m_LayoutOverridden) {
            m_Layout.m_LetterWait = m_SavedLetterWait;
            m_Layout.m_PauseWait = m_SavedPauseWait;
            m_Layout.m_AfterMessageWait = m_SavedAfterWait;
            m_LayoutOverridden = false;
        }
        // Either branch returns to plain message input.
        m_State = SCENE_MESSAGE;
    }
}

// Registers the point, rectangle, effect and draw object types, then ADV. The message, wait and
// choice-setting methods are registered as yielding, so Update's resumes continue the script after
// them.
void BasicADVLayer::RegisterLuaClasses() {
    lua_State* L = m_Lua;
    LuaEnum(L, "eDir", {{"right", DIR_RIGHT}, {"left", DIR_LEFT}});
    LuaClass<CADVPoint>(L, "CADVPoint")
        .Constructor<>()
        .Constructor<float, float>()
        .Method("set", &CADVPoint::Set)
        .Property("Px", &CADVPoint::m_X)
        .Property("Py", &CADVPoint::m_Y);
    LuaClass<CADVRect>(L, "CADVRect")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Method("set", &CADVRect::Set)
        .Property("p", &CADVRect::m_P)
        .Property("Sx", &CADVRect::m_Sx)
        .Property("Sy", &CADVRect::m_Sy);
    LuaClass<DrawEffect>(L, "DrawEffect")
        .Constructor<>()
        .Constructor<uint32_t>()
        .Method("move", &DrawEffect::Move)
        .Method("movePersistent", &DrawEffect::MovePersistent)
        .Method("alpha", &DrawEffect::Alpha)
        .Method("alphaPersistent", &DrawEffect::AlphaPersistent)
        .Method("color", &DrawEffect::Color)
        .Method("colorPersistent", &DrawEffect::ColorPersistent)
        .Method("loop", &DrawEffect::Loop)
        .Method("loopPersistent", &DrawEffect::LoopPersistent)
        .Method("rotate", &DrawEffect::Rotate)
        .Method("rotatePersistent", &DrawEffect::RotatePersistent);
    LuaClass<IDrawObject>(L, "IDrawObject")
        .Method("ClearEffect", &IDrawObject::ClearEffect)
        .Method("SetDrawEffect", &IDrawObject::SetDrawEffect)
        .Method("AddDrawEffect", &IDrawObject::AddDrawEffect)
        .Method("SetFinal", &IDrawObject::SetFinal)
        .Method("SetDelete", &IDrawObject::SetDelete)
        .Method("GetCount", &IDrawObject::GetCount)
        .Method("GetAlpha", &IDrawObject::GetAlpha)
        .Method("SetAlpha", &IDrawObject::SetAlpha)
        .Method("GetColor", &IDrawObject::GetColor)
        .Method("SetColor", &IDrawObject::SetColorText);
    // Base exposes IDrawObject's methods on the objects drawImage returns.
    LuaClass<ImageDrawObject>(L, "ImageDrawObject").Base<IDrawObject>().Method("SetSrcRect", &ImageDrawObject::SetSrcRect);
    LuaClass<BasicADVLayer>(L, "ADV")
        .YieldingMethod("message", &BasicADVLayer::LuaMessage)
        .YieldingMethod("messageMulti", &BasicADVLayer::LuaMessageMulti)
        .YieldingMethod("messageWithVoice", &BasicADVLayer::LuaMessageWithVoice)
        .YieldingMethod("messageWithVoiceMulti", &BasicADVLayer::LuaMessageWithVoiceMulti)
        .YieldingMethod("messageNoName", &BasicADVLayer::LuaMessageNoName)
        .Method("active", &BasicADVLayer::LuaActive)
        .Method("inactive", &BasicADVLayer::LuaInactive)
        .Method("deleteChara", &BasicADVLayer::LuaDeleteChara)
        .Method("deleteAllChara", &BasicADVLayer::LuaDeleteAllChara)
        .Method("regChara", &BasicADVLayer::LuaRegChara)
        .Method("drawBG", &BasicADVLayer::LuaDrawBG)
        .YieldingMethod("wait", &BasicADVLayer::LuaWait)
        .YieldingMethod("waitMust", &BasicADVLayer::LuaWaitMust)
        .Method("stopFast", &BasicADVLayer::LuaStopFast)
        .Method("drawImage", &BasicADVLayer::LuaDrawImage)
        .YieldingMethod("setSelectMessage", &BasicADVLayer::LuaSetSelectMessage)
        .Method("getSelectResult", &BasicADVLayer::LuaGetSelectResult)
        .Method("clearSelectMessage", &BasicADVLayer::LuaClearSelectMessage)
        .Method("changeBGM", &BasicADVLayer::LuaChangeBGM)
        .Method("playSE", &BasicADVLayer::LuaPlaySE)
        .Method("CreateImage", &BasicADVLayer::LuaCreateImage)
        .Method("ReleaseImage", &BasicADVLayer::LuaReleaseImage)
        .Method("createCache", &BasicADVLayer::LuaCreateCache)
        .Method("getCharDrawObjByPos", &BasicADVLayer::LuaGetCharDrawObjByPos)
        .Method("setMirror", &BasicADVLayer::LuaSetMirror)
        .Method("setAutoMode", &BasicADVLayer::LuaSetAutoMode);
}
