// Message text layout: where every character, ruby and icon of a markup text goes, and, for
// message bodies, when each letter shows and when the message counts as complete.
#pragma once

#include <cstdint>
#include <string>

#include "adv/AdvAllocator.h"
#include "adv/Markup.h"
#include "adv/MessageLayout.h"
#include "adv/PhysicalLayer.h"
#include "adv/SceneTypes.h"

// The game's layout: body 24 (drawn with the 26 sheet, as no 24 is loaded), ruby 12, line
// gap 10, a letter a frame, 12 frames after a pause, the game's option tags, and icons that
// resolve to no picture in a 30-pixel square. ADVManager::Init gives its host this.
void SetGameMessageLayout(stMessageLayout& layout);
// Line height of a layout: body size, ruby size and line gap (46 with the game's values).
int GetLineHeight(const stMessageLayout& layout);
// After one of these the layout adds the punctuation spacing, unless another follows.
bool IsEndOfPhraseMark(char16_t unit);
// These hold the next letter back by the pause wait.
bool IsPauseChar(char16_t unit);
// The UTF-16 unit of the UTF-8 character at text; 0 when it does not decode or lies outside
// the BMP (whose low 16 bits could otherwise pass for a mark).
char16_t DecodeBmpChar(const char* text);

// A message body shown letter by letter: its objects, each with the frame of the message's
// clock it shows from, and the reveal timer that says whether the message is still busy.
class SentStringLayout {
public:
    // Parses text and lays it out from position (the first line one ruby height lower) in
    // colour, clipped to clip. Throws MarkupError, leaving the font and the object untouched.
    void Build(const stMessageLayout& layout, IFontPhysicalLayer& font, const CADVPoint& position,
               const std::string& text, int minimumTime, uint32_t colour, const CADVRect* clip);
    // The letter-by-letter rule for one produced object; returns its wait in frames.
    int AddChar(stLayoutObject&& object);
    // One frame of the reveal timer; jump (fast display) ends it at once.
    void Step(bool jump);
    // Non-zero while the message is busy: what the talk screen answers the run model's
    // busy question with (ADVDrawLayer::IsMessageBusy).
    int IsMessageBusy() const { return m_Timer; }
    // Whether an object shows on the frame t of the message's clock.
    bool IsShown(const stLayoutObject& object, uint32_t t) const { return m_Jumped || t >= object.m_Reveal; }

    // Pooled as the draw objects made from them are, so that they count against the limit on
    // talk objects (ADVAllocationLimit) and the budget of the call that laid them out.
    ADVVector<stLayoutObject> m_Children;
    int m_Timer = 0;
    int m_MinimumTime = 0;
    stLayoutRect m_Size;

private:
    const stMessageLayout* m_Layout = nullptr;
    bool m_PrevPause = false;
    int m_LastWait = 0;
    bool m_Jumped = false;
};

// A string shown at once (speaker names, backlog lines): the same layout without waits, in
// white. Throws MarkupError.
class StringLayout {
public:
    void Build(const stMessageLayout& layout, IFontPhysicalLayer& font, const CADVPoint& position,
               const std::string& text, const CADVRect* clip);

    ADVVector<stLayoutObject> m_Children;  // pooled, as above
    stLayoutRect m_Size;
};
