// The texts of the signs' speech bubbles: the tutorial texts by id and the star-fragment hints
// by world, stage and fragment index. Line breaks are part of the texts.
#pragma once

namespace bubbletexts {

constexpr int TUTORIAL_TEXT_COUNT = 22;
constexpr int HINT_TEXT_COUNT = 139;

// Null for an id without a text.
const char16_t* TutorialText(int id);
// Null for a combination without a text (an empty text is a text).
const char16_t* HintText(int world, int stage, int index);

}  // namespace bubbletexts
