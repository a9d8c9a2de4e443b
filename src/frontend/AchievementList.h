// The achievement list screen (title state 3): eight stars a page, the selected entry's title
// and text (or a hint while it is locked), the page number and the total play time. The title
// enters it from menu item 4, which its cursor never takes, so no path shows it.
#pragma once

#include "stagecore/Achievements.h"

// What the list shows of an achievement.
enum eAchievementView { ACH_VIEW_HIDDEN = 0, ACH_VIEW_HINT = 1, ACH_VIEW_UNLOCKED = 2 };

constexpr int ACH_LIST_STARS = 8;   // stars on a page
// Kept: four pages of eight, so entries 32 and above are never selected.
constexpr int ACH_LIST_MAX_PAGES = 4;

struct stAchievementList {
    int m_Cursor = 0;  // the selected star of the page, 0-7
    int m_Page = 0;
    int m_RingAngle1 = 0;  // the cursor's two rings, turned every drawn frame
    int m_RingAngle2 = 0;
    int m_FrameCounter = 0;  // update frames in title state 3
    // Pages that can be shown: 2, 3, 4 once achievement 8, 16, 24 is in; 0 before any, which
    // the screen treats as 1.
    int m_PageCount = 0;
    int m_ViewState[ACH_COUNT] = {};  // eAchievementView; never lowered
    int m_FadeAlpha = 0;
    int m_CursorX = 0;  // where the rings and sparkles are drawn
    int m_CursorY = 0;
};

extern stAchievementList g_AchievementList;

// An entry's texts. The text and the hint hold their two lines joined by '\n'; an entry
// without a hint has none.
struct stAchievementText {
    const char16_t* m_Title;
    const char16_t* m_Text;
    const char16_t* m_Hint;
};
constexpr int ACH_TEXT_COUNT = 33;  // entries 0-32; the later ones have no texts
extern const stAchievementText ACHIEVEMENT_TEXTS[ACH_TEXT_COUNT];

// What entry n shows below the stars: the title line (font slot 1) and the lines beneath
// (font slot 0, null for none), with the title's x.
struct stAchievementCaption {
    const char16_t* m_Title;
    const char16_t* m_Body;
    int m_TitleX;
};
stAchievementCaption AchievementCaption(int entry);

// Cursor and page 0, the fade from 0, and each entry's view: unlocked ones shown, the hints
// of a world's other entries once its clear is in.
void RebuildAchievementList();
// One star on (d = +1) or back (-1), across pages; the last page leads round to the first.
void MoveAchievementCursor(int d);
// Title state 3's frame: pages, cursor, and leaving to the main menu.
void UpdateAchievementList();
void DrawAchievementList();
