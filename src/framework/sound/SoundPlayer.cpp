#include "framework/sound/SoundPlayer.h"

#include "framework/sound/SoundGlobals.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Kit.h"

std::vector<SoundPlayer::CSoundPlayer*> g_SoundPlayers;

namespace SoundPlayer {

namespace {
constexpr unsigned kClockMask = 0x7FFFFFFFu;
// Elapsed times above this belong to a fade whose start still lies ahead (its delay runs).
constexpr unsigned kLatestStart = 1342177279u;

int SecondsToMs(float seconds) {
    float ms = seconds * 1000.0f;
    if (!(ms == ms)) return 0;  // NaN
    return static_cast<int>(std::clamp(ms, -2147483520.0f, 2147483520.0f));
}

int ClockPlus(int ms, int addMs) {
    return static_cast<int>((static_cast<unsigned>(ms) + static_cast<unsigned>(addMs)) & kClockMask);
}
}  // namespace

CSoundPlayer::CSoundPlayer(IPlayerGroupe* groupe, int handle) : CSound(groupe), m_IsNull(handle == -1), m_Handle(handle) {
    if (m_Groupe) m_Groupe->Add(this);
}

CSoundPlayer::~CSoundPlayer() {
    if (m_Handle != -1) DeleteSoundHandle(m_Handle, 0);
    if (m_Groupe) m_Groupe->Remove(this);
    // Unregistering belongs to the player interface's destructor; it is done here, where the
    // pointer in the list is still the whole player.
    g_SoundPlayers.erase(std::remove(g_SoundPlayers.begin(), g_SoundPlayers.end(), this), g_SoundPlayers.end());
    ForgetGlobalSoundPlayer(this);
}

void CSoundPlayer::Play() {
    if (m_IsNull) return;
    if (GetPlayState() != 0) Stop();
    m_PlayState = 1;
    m_PlayType = KIT_PLAYTYPE_BACK;
    PlaySoundHandle(m_Handle, KIT_PLAYTYPE_BACK, 1);
}

void CSoundPlayer::PlayLoop() {
    if (m_IsNull) return;
    if (GetPlayState() != 0) Stop();
    m_PlayState = 1;
    m_PlayType = KIT_PLAYTYPE_LOOP;
    PlaySoundHandle(m_Handle, KIT_PLAYTYPE_LOOP, 1);
}

void CSoundPlayer::Stop() {
    if (m_IsNull) return;
    m_PlayState = 0;
    StopSoundHandle(m_Handle);
}

void CSoundPlayer::Pause() {
    if (m_IsNull || m_PlayState != 1) return;
    m_PlayState = 2;
    StopSoundHandle(m_Handle);
}

void CSoundPlayer::Resume() {
    if (m_IsNull || m_PlayState != 2) return;
    m_PlayState = 1;
    PlaySoundHandle(m_Handle, m_PlayType, 0);
}

void CSoundPlayer::StartFade(int startMs, float lengthSeconds) {
    m_FadeStartMs = startMs;
    m_FadeLengthMs = SecondsToMs(lengthSeconds);
    // A fade of no length used to divide by zero on its first step; it now reaches its
    // target at once and ends (when its start is now; a delayed one does so on its start).
    if (m_FadeLengthMs <= 0) {
        m_FadeLengthMs = 0;
        unsigned elapsed = (static_cast<unsigned>(GetTimeMs()) - static_cast<unsigned>(m_FadeStartMs)) & kClockMask;
        if (elapsed <= kLatestStart) {
            m_Volume = m_BaseVolume;
            m_FadeStartMs = -1;
            m_FadeLengthMs = -1;
        }
    }
}

void CSoundPlayer::FadeInLoop(float seconds) {
    // Every fade starts from the previous fade's target, not from the level it reached.
    m_Volume = m_FadeFrom = m_BaseVolume;
    m_BaseVolume = 1.0f;
    StartFade(GetTimeMs(), seconds);
    SetVolume(m_VolumeFactor);
    PlayLoop();
}

void CSoundPlayer::FadeInPlay(float seconds) {
    m_Volume = m_FadeFrom = m_BaseVolume;
    m_BaseVolume = 1.0f;
    StartFade(GetTimeMs(), seconds);
    SetVolume(m_VolumeFactor);
    Play();
}

void CSoundPlayer::FadeOut(float seconds) {
    m_Volume = m_FadeFrom = m_BaseVolume;
    m_BaseVolume = 0.0f;
    StartFade(GetTimeMs(), seconds);
    // Kept: the sound is cut off at once; the fade only brings the stored level down, so a
    // later Play without a fade-in starts silent.
    Stop();
}

void CSoundPlayer::FadeTo(float delaySeconds, float lengthSeconds, float level) {
    m_Volume = m_FadeFrom = m_BaseVolume;
    m_BaseVolume = level;
    StartFade(ClockPlus(GetTimeMs(), SecondsToMs(delaySeconds)), lengthSeconds);
    SetVolume(m_VolumeFactor);
}

void CSoundPlayer::SetVolume(float factor) {
    if (m_IsNull) return;
    m_VolumeFactor = factor;
    float level = m_Volume * factor * 255.0f;
    if (!(level == level)) level = 0.0f;
    SetSoundVolume(static_cast<int>(std::clamp(level, -1.0e6f, 1.0e6f)), m_Handle);
}

void CSoundPlayer::SetBaseVolume(float level) {
    if (m_IsNull) return;
    m_BaseVolume = level;
    if (m_FadeStartMs < 0) m_Volume = level;
}

int CSoundPlayer::GetLoadState() {
    if (m_IsNull) return -1;  // the kit's answer for no handle
    return IsAsyncLoadPending(m_Handle);
}

int CSoundPlayer::GetPlayState() { return m_IsNull ? 0 : m_PlayState; }

void CSoundPlayer::SetLoopStartSample(int sampleFrame) {
    if (m_IsNull) return;
    SetSoundLoopSample(sampleFrame, m_Handle);
}

void CSoundPlayer::SetLoopStartSeconds(double seconds) {
    if (m_IsNull) return;
    SetSoundLoopMs(static_cast<int>(seconds * 1000.0), m_Handle);
}

ISoundPlayer* CSoundPlayer::Clone() { throw std::runtime_error("コピーに対応していません。"); }

double CSoundPlayer::GetPositionSeconds() {
    if (m_IsNull) return 0.0;
    int ms = GetSoundPlayMs(m_Handle);
    return ms < 0 ? 0.0 : ms / 1000.0;  // a handle still loading has no position yet
}

double CSoundPlayer::GetLengthSeconds() {
    if (m_IsNull) return 0.0;
    int64_t frames = GetSoundTotalSample(m_Handle);
    int rate = GetSoundFrequency(m_Handle);
    return frames < 0 || rate <= 0 ? 0.0 : static_cast<double>(frames) / rate;
}

void CSoundPlayer::UpdateFade() {
    if (m_IsNull) return;
    // While the sound loads the fade holds still, though its clock keeps running.
    if (IsAsyncLoadPending(m_Handle) == 1) return;
    if (m_FadeStartMs < 0) return;
    unsigned elapsed = (static_cast<unsigned>(GetTimeMs()) - static_cast<unsigned>(m_FadeStartMs)) & kClockMask;
    if (elapsed > kLatestStart) return;
    unsigned length = static_cast<unsigned>(m_FadeLengthMs);
    if (elapsed > length) elapsed = length;
    if (length == 0) m_Volume = m_BaseVolume;  // see StartFade: no division by a zero length
    else m_Volume = (m_BaseVolume - m_FadeFrom) * static_cast<float>(elapsed) / static_cast<float>(length) + m_FadeFrom;
    SetVolume(m_VolumeFactor);
    if (elapsed == length) {
        m_FadeStartMs = -1;
        m_FadeLengthMs = -1;
    }
}

CPlayerGroupe::CPlayerGroupe() : CSound(nullptr), m_Members(8) { m_Members.max_load_factor(1.0f); }

CPlayerGroupe::~CPlayerGroupe() { m_Members.clear(); }

// Every broadcast goes to each member, whatever the group's null flag says.
void CPlayerGroupe::Play() { for (auto* m : m_Members) m->Play(); }
void CPlayerGroupe::PlayLoop() { for (auto* m : m_Members) m->PlayLoop(); }
void CPlayerGroupe::Stop() { for (auto* m : m_Members) m->Stop(); }
void CPlayerGroupe::Pause() { for (auto* m : m_Members) m->Pause(); }
void CPlayerGroupe::Resume() { for (auto* m : m_Members) m->Resume(); }
void CPlayerGroupe::FadeInLoop(float s) { for (auto* m : m_Members) m->FadeInLoop(s); }
void CPlayerGroupe::FadeInPlay(float s) { for (auto* m : m_Members) m->FadeInPlay(s); }
void CPlayerGroupe::FadeOut(float s) { for (auto* m : m_Members) m->FadeOut(s); }
void CPlayerGroupe::FadeTo(float d, float l, float v) { for (auto* m : m_Members) m->FadeTo(d, l, v); }
void CPlayerGroupe::SetVolume(float f) { for (auto* m : m_Members) m->SetVolume(f); }
void CPlayerGroupe::SetBaseVolume(float v) { for (auto* m : m_Members) m->SetBaseVolume(v); }

int CPlayerGroupe::GetLoadState() {
    for (auto* m : m_Members)
        if (m->GetLoadState() == -1) return -1;
    return 1;  // kept: a group never reports itself loaded
}

void CPlayerGroupe::Add(ISound* member) { m_Members.insert(member); }
void CPlayerGroupe::Remove(ISound* member) { m_Members.erase(member); }

}  // namespace SoundPlayer

SoundPlayer::CSoundPlayer* CreateNullSoundPlayer() { return new SoundPlayer::CSoundPlayer(nullptr, -1); }

SoundPlayer::CPlayerGroupe* CreateNullPlayerGroupe() {
    auto* g = new SoundPlayer::CPlayerGroupe();
    g->m_IsNull = true;
    return g;
}
