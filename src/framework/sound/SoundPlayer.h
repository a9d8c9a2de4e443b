// Sound players and volume groups. Every sound the game makes is a player around one kit
// sound handle; groups pass every call on to their members, so one call sets the volume of
// all sound effects or all voices. Callers reach both through SoundPlayer::ISound. A player
// whose file failed to load is a null player: it accepts every call and does nothing.
#pragma once

#include <unordered_set>
#include <vector>

namespace SoundPlayer {

class ISound {
public:
    virtual ~ISound() = default;
    // Deletes the whole object.
    virtual void Release() = 0;
    virtual bool IsNull() = 0;
    virtual void Play() = 0;
    virtual void PlayLoop() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void FadeInLoop(float seconds) = 0;
    virtual void FadeInPlay(float seconds) = 0;
    virtual void FadeOut(float seconds) = 0;
    virtual void FadeTo(float delaySeconds, float lengthSeconds, float level) = 0;
    // The group's or the music's volume setting, multiplied into the level sent to the kit.
    virtual void SetVolume(float factor) = 0;
    virtual void SetBaseVolume(float level) = 0;
    // 1 loading, 0 loaded, -1 failed.
    virtual int GetLoadState() = 0;
};

class IPlayerGroupe;

// What players and groups share: the group the object belongs to (may be null).
class CSound : public virtual ISound {
public:
    explicit CSound(IPlayerGroupe* groupe) : m_Groupe(groupe) {}
    ~CSound() override = default;
    void Release() override { delete this; }

protected:
    IPlayerGroupe* m_Groupe;
};

class ISoundPlayer : public virtual ISound {
public:
    // 0 stopped, 1 playing, 2 paused, as last commanded through the player.
    virtual int GetPlayState() = 0;
    virtual void SetLoopStartSample(int sampleFrame) = 0;
    virtual void SetLoopStartSeconds(double seconds) = 0;
    // Copying a player is not supported: always throws std::runtime_error.
    virtual ISoundPlayer* Clone() = 0;
    virtual double GetPositionSeconds() = 0;
    virtual void UpdateFade() {}
    // Total length of the loaded sound (0.0 for the null player).
    virtual double GetLengthSeconds() = 0;
};

class IPlayerGroupe : public virtual ISound {
public:
    virtual void Add(ISound* member) = 0;
    virtual void Remove(ISound* member) = 0;
};

class CSoundPlayer : public ISoundPlayer, public CSound {
public:
    // Joins the group when given and takes the kit handle (-1: a null player).
    CSoundPlayer(IPlayerGroupe* groupe, int handle);
    // Deletes the handle (silencing it), leaves the group and unregisters from g_SoundPlayers.
    ~CSoundPlayer() override;
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    bool IsNull() override { return m_IsNull; }
    void Play() override;
    void PlayLoop() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void FadeInLoop(float seconds) override;
    void FadeInPlay(float seconds) override;
    void FadeOut(float seconds) override;
    void FadeTo(float delaySeconds, float lengthSeconds, float level) override;
    void SetVolume(float factor) override;
    void SetBaseVolume(float level) override;
    int GetLoadState() override;

    int GetPlayState() override;
    void SetLoopStartSample(int sampleFrame) override;
    void SetLoopStartSeconds(double seconds) override;
    ISoundPlayer* Clone() override;
    double GetPositionSeconds() override;
    void UpdateFade() override;
    double GetLengthSeconds() override;

    bool m_IsNull;
    int m_Handle;
    int m_PlayState = 0;
    float m_VolumeFactor = 1.0f;
    int m_PlayType = 1;
    float m_Volume = 1.0f;
    float m_FadeFrom = 1.0f;
    float m_BaseVolume = 1.0f;
    int m_FadeStartMs = -1;
    int m_FadeLengthMs = -1;

private:
    void StartFade(int startMs, float lengthSeconds);
};

class CPlayerGroupe : public IPlayerGroupe, public CSound {
public:
    CPlayerGroupe();
    // Empties the set without touching the members.
    ~CPlayerGroupe() override;
    CPlayerGroupe(const CPlayerGroupe&) = delete;
    CPlayerGroupe& operator=(const CPlayerGroupe&) = delete;

    bool IsNull() override { return m_IsNull; }
    void Play() override;
    void PlayLoop() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void FadeInLoop(float seconds) override;
    void FadeInPlay(float seconds) override;
    void FadeOut(float seconds) override;
    void FadeTo(float delaySeconds, float lengthSeconds, float level) override;
    void SetVolume(float factor) override;
    void SetBaseVolume(float level) override;
    int GetLoadState() override;
    void Add(ISound* member) override;
    void Remove(ISound* member) override;

    bool m_IsNull = false;
    std::unordered_set<ISound*> m_Members;
};

}  // namespace SoundPlayer

// A player with no handle: every call does nothing.
SoundPlayer::CSoundPlayer* CreateNullSoundPlayer();
// A group with its null flag set (it still takes members and passes calls on).
SoundPlayer::CPlayerGroupe* CreateNullPlayerGroupe();

// Every live player made by LoadSound or QueueSound, in creation order; the frame loop
// advances each one's fade every frame.
extern std::vector<SoundPlayer::CSoundPlayer*> g_SoundPlayers;

// Deletes every global sound player, the music and the volume groups (at shutdown).
void ReleaseSounds();
