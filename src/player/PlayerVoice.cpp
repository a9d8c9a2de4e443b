// The heroine's voice lines.
#include "player/PlayerVoice.h"

#include "framework/sound/SoundGlobals.h"
#include "framework/util/Random.h"
#include "player/Player.h"

// KV takes the address of a global voice-player pointer rather than its value, so the tables can
// be built before any voice loads, and PlayVoice reads whatever the global holds at the moment it
// plays.
#define KV(stem) &g_Voice_kaliso_##stem

// Indexed by event 0-8. Each m_Count must be between 1 and 7 and no larger than the number of
// filled lines. Example: event 7 has count 5; a draw of 4 lands on the null fifth line, so nothing
// plays, yet her mouth is still set to 40 frames.
const stPlayerVoiceChoice PLAYER_VOICE_CHOICES[PLAYER_VOICE_CHOICE_EVENTS] = {
    // 0 hurt
    {5, 20, {KV(t_ac_04), KV(t_ac_05), KV(t_ac_06), KV(t_ac_damage01), KV(t_ac_damage02)}},
    // 1 life lost
    {3, 70, {KV(t_ac_07), KV(t_ac_miss01), KV(t_ac_miss02)}},
    // 2 magic attack
    {7,
     20,
     {KV(t_magic01), KV(t_magic01_a), KV(t_magic01_b), KV(t_magic01_c), KV(t_ac_magic01), KV(t_ac_magic02),
      KV(t_ac_magic03)}},
    // 3 chant
    {4, 20, {KV(t_ac_08), KV(t_ac_08_a), KV(t_ac_eishou01), KV(t_ac_eishou02)}},
    // 4 clear
    {4, 50, {KV(t_clear), KV(t_clear2), KV(t_ac_clear01), KV(t_ac_clear02)}},
    // 5 fall
    {4, 70, {KV(t_ochiru), KV(t_ochiru02), KV(t_ac_fall01), KV(t_ac_fall02)}},
    // 6 shot
    {5, 15, {KV(t_ac_01), KV(t_ac_02), KV(t_ac_03), KV(t_ac_staff01), KV(t_ac_staff02)}},
    // 7 checkpoint; the fifth draw is silent
    {5, 40, {KV(t_checkpoint), KV(t_ac_chuukan01), KV(t_ac_chuukan02), KV(t_ac_chuukan03), nullptr}},
    // 8 relief
    {4, 15, {KV(t_ac_abunakatta01), KV(t_ac_yosi01), KV(t_ac_tasukatta01), KV(t_ac_ho01)}},
};

// Indexed by event minus 9, so event 9 reads slot 0 (t_get01). Event 44 reads slot 35, which is
// the null entry. The bound of 108 stops extra entries at compile time; if fewer were given, the
// trailing slots would be null.
SoundPlayer::CSoundPlayer** const PLAYER_VOICE_LINES[PLAYER_VOICE_EVENTS - PLAYER_VOICE_CHOICE_EVENTS] = {
    // 9-50: magic pick-ups, "t_get" and the event - 8; 44 has no line
    KV(t_get01), KV(t_get02), KV(t_get03), KV(t_get04), KV(t_get05), KV(t_get06), KV(t_get07), KV(t_get08),
    KV(t_get09), KV(t_get10), KV(t_get11), KV(t_get12), KV(t_get13), KV(t_get14), KV(t_get15), KV(t_get16),
    KV(t_get17), KV(t_get18), KV(t_get19), KV(t_get20), KV(t_get21), KV(t_get22), KV(t_get23), KV(t_get24),
    KV(t_get25), KV(t_get26), KV(t_get27), KV(t_get28), KV(t_get29), KV(t_get30), KV(t_get31), KV(t_get32),
    KV(t_get33), KV(t_get34), KV(t_get35), nullptr, KV(t_get37), KV(t_get38), KV(t_get39), KV(t_get40),
    KV(t_get41), KV(t_get42),
    // 51-61
    KV(t_mes_konotobirawo), KV(t_enemy_yumenotikarayo), KV(t_enemy_ku_yaruwane), KV(t_enemy_korededou),
    KV(t_enemy_todomeyo), KV(t_enemy_tuepoko), KV(t_enemy_hun), KV(t_enemy_kakatte), KV(t_enemy_kimeru),
    KV(t_enemy_zugatakai), KV(t_enemy_seibai),
    // 62-93: the talk strip's lines
    KV(t_mes_arigatou), KV(t_mes_u_n), KV(t_mes_mattetekudasaine), KV(t_mes_tanosimanaitone),
    KV(t_mes_arigatouminnna), KV(t_mes_un_soudanaa), KV(t_mes_yokatta), KV(t_mes_kokohaosiro),
    KV(t_mes_nndounandaro), KV(t_mes_mattete), KV(t_mes_kirei), KV(t_mes_koredeyokatta), KV(t_mes_soudesune),
    KV(t_mes_ee), KV(t_mes_toriaezuittemiyou), KV(t_mes_kokogayumeno), KV(t_mes_kokoha), KV(t_mes_nandakanemuku),
    KV(t_mes_dousiyou), KV(t_mes_atatakai), KV(t_mes_sugoi), KV(t_mes_sounandesuka), KV(t_mes_souieba),
    KV(t_mes_un_ganbarune), KV(t_mes_hinahadaiji), KV(t_mes_demodousite), KV(t_mes_mataanokoe), KV(t_mes_are),
    KV(t_mes_yosi), KV(t_mes_hinamessage), KV(t_mes_kagine), KV(t_get_shield),
    // 94-116: lines of the drawn events under ids of their own
    KV(t_ac_chuukan03), KV(t_ac_chuukan02), KV(t_ac_chuukan01), KV(t_ac_fall02), KV(t_ac_fall01),
    KV(t_ac_miss02), KV(t_ac_miss01), KV(t_ac_damage02), KV(t_ac_damage01), KV(t_ac_ho01), KV(t_ac_tasukatta01),
    KV(t_ac_yosi01), KV(t_ac_abunakatta01), KV(t_ac_teatime01), KV(t_ac_eishou02), KV(t_ac_eishou01),
    KV(t_ac_magic03), KV(t_ac_magic02), KV(t_ac_magic01), KV(t_ac_staff02), KV(t_ac_staff01), KV(t_ac_clear01),
    KV(t_ac_clear02),
};

#undef KV

// Events below 0 or at 117 and above return silently. Choice events draw a line and set the mouth,
// while fixed events only look one line up; in both cases a null line or an unloaded player plays
// nothing.
void cPlayer::PlayVoice(int event) {
    if (event < 0 || event >= PLAYER_VOICE_EVENTS) return;
    SoundPlayer::CSoundPlayer** line = nullptr;
    if (event < PLAYER_VOICE_CHOICE_EVENTS) {
        const stPlayerVoiceChoice& choice = PLAYER_VOICE_CHOICES[event];
        // Example: event 1 has a count of 3. A random value of 10 gives 5 % 3 = 2, which picks
        // t_ac_miss02.
        const int r = static_cast<int>((GetRandom() / 2) % static_cast<uint32_t>(choice.m_Count));
        // This is set before the line is checked, so a silent draw or a voice not yet loaded still
        // moves her mouth.
        m_MouthFrames = choice.m_MouthFrames;
        line = choice.m_Lines[r];
    } else {
        // Fixed events leave m_MouthFrames as it was.
        line = PLAYER_VOICE_LINES[event - PLAYER_VOICE_CHOICE_EVENTS];
    }
    // A voice not loaded yet (its list not queued) is an empty pointer.
    if (line && *line) (*line)->Play();
}
