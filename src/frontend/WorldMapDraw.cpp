// The world map's frame drawing: background, nodes, the heroine, the node's name, the money,
// and the screens of its states.
#include <algorithm>

#include "adv/ADVManager.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "frontend/DebugMenu.h"
#include "frontend/Options.h"
#include "frontend/WorldMap.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {

constexpr uint16_t kBackdropPriority = 42767;
constexpr uint16_t kNamePriority = 33269;
constexpr uint16_t kMenuPriority = 33268;
constexpr int kNameFont = 3;
// Where the current node's name is drawn, in font slot 3.
constexpr int kNameX = 925, kNameY = 651;
// A node whose stage number is 11 is named as the shop.
constexpr int kShopStage = 11;
constexpr int kDarkTint = 40;  // the world-1 map's background, darkened

// The extent of the title table, which WorldMapNodeName checks before indexing it.
constexpr int kTitledWorlds = 6;
constexpr int kTitledStages = 10;
// Stage titles by world (1-6) and stage (1-10); empty where a world has no such stage.
constexpr const char16_t* kStageTitles[kTitledWorlds][kTitledStages] = {
    {u"砂浜に刻む一歩", u"太陽と水しぶき", u"お魚さんとお散歩", u"青い時間の島", u"島の日差しにおしゃれ傘",
     u"水上のつむじ風"},
    {u"かりそんころりん", u"海のステップジャンプ！", u"サンゴの森探検隊", u"友達の背に乗って",
     u"スクランブルウォーター！", u"はじける！ターザンの心", u"わたしの騎士様"},
    {u"海底洞窟の入り口", u"火消しのかりそ", u"ほりほり！アスレチック", u"海底火山の地底湖",
     u"怪奇！？流れる水たまり", u"炎と水の決戦！", u"飛べ！ファイアケイブ"},
    {u"かりそのぽてぽてドリーム", u"天井もあなたのもの！", u"空も大地も約束の地", u"こころはずむゆめ",
     u"まほうのじゅうたん", u"のぼる！逆さ階段", u"ハイスピードドリーム", u"ゆれうごくオトメゴコロ",
     u"夢のようなマホウ", u"ココロを繋ぐゆめ"},
    {u"マリーノ王国　深蒼の門", u"アイシングステップ", u"蒼壁の迷宮", u"ひんやり水を駆け抜けて", u"氷河の渡し船",
     u"白の戦場", u"スーパースプラッシュ！", u"ロケットスピードスケーター", u"銀盤の決戦"},
    {u"水底に眠る城", u"リップカレントの城壁", u"タイダルの中庭", u"ほの暗いベントスの間", u"竜宮への道",
     u"レヴィアへと至る塔", u"祈水の竜宮", u"眠れる月の湖のかりそ"},
};

// Map 1 draws the stage background with all three layers tinted 40 in each channel, then puts back
// only the colour arrays. Other maps show a 1280x720 window of the select background whose source
// follows the camera.
void DrawBackground() {
    if (g_StageSelect.m_WorldMapNo == 1) {
        stStageBackground& bg = g_StageBackground;
        const stStageBackground saved = bg;
        for (int layer = 0; layer < 3; ++layer) bg.m_Red[layer] = bg.m_Green[layer] = bg.m_Blue[layer] = kDarkTint;
        DrawStageBackground();
        // Only the tints were borrowed; the offsets the draw moved are kept.
        std::copy(std::begin(saved.m_Red), std::end(saved.m_Red), bg.m_Red);
        std::copy(std::begin(saved.m_Green), std::end(saved.m_Green), bg.m_Green);
        std::copy(std::begin(saved.m_Blue), std::end(saved.m_Blue), bg.m_Blue);
        return;
    }
    DrawImageSlot(SPR_STAGESELECT_BG, stDrawRect(g_Camera.m_X, g_Camera.m_Y, 1280, 720), stDrawRect(0, 0, 1280, 720),
                  kBackdropPriority, stColor(0xFFFFFFFFu));
}

// While walking the name fades out 10 a frame: from 255 it reaches 0 on the 26th frame. The node
// is updated only when standing, so the fading name stays the one just left.
void DrawNodeName() {
    auto& s = g_StageSelect;
    if (s.m_Walking) {
        s.m_NameAlpha = std::max(0, s.m_NameAlpha - 10);
    } else {
        s.m_NameWorld = g_WorldNo;
        s.m_NameStage = g_StageNo;
        // Coming back in at the pace it went out: our choice, the fade-in is not recorded.
        s.m_NameAlpha = std::min(255, s.m_NameAlpha + 10);
    }
    const char16_t* name = WorldMapNodeName(s.m_NameWorld, s.m_NameStage);
    if (name && s.m_NameAlpha > 0)
        DrawFontText(kNameFont, name, kNameX, kNameY, kNamePriority, stColor(s.m_NameAlpha, 255, 255, 255));
}

// Shows the rolled amount RollShownMoney moves, not the real money, and nothing outside a valid
// slot.
void DrawMoney() {
    const int slot = g_SaveData.m_Slot;
    if (slot < 0 || slot >= SAVE_SLOTS) return;
    DrawHudNumber(g_SaveData.m_Money[slot], 5, 1100.0f, 30.0f, false, 255, kNamePriority);
}

// The menu's plates slide in from the left. Their pictures on the world map's system sheet
// and their places are our own layout.
void DrawMenu() {
    // Each frame the slide gains 128, capped at 0. The three rows lie 60 px apart on the sheet and
    // are drawn 80 px apart, with the cursor's row opaque and the others at 140.
    auto& s = g_StageSelect;
    s.m_SlideX = std::min(0.0f, s.m_SlideX + 128.0f);
    for (int row = 0; row < 3; ++row) {
        const int alpha = row == s.m_MenuCursor ? 255 : 140;
        DrawImageSlot(SPR_STAGESELECT_SYSTEM, stDrawRect(0, 60.0f * row, 400, 60),
                      stDrawRect(440 + s.m_SlideX, 260 + 80.0f * row, 400, 60), kMenuPriority,
                      stColor(alpha, 255, 255, 255));
    }
    if (!s.m_Confirming) return;
    // The Yes/No plates come from the sheet below the three rows, which end at y 180.
    for (int i = 0; i < 2; ++i) {
        const int alpha = i == s.m_YesNo ? 255 : 140;
        DrawImageSlot(SPR_STAGESELECT_SYSTEM, stDrawRect(0, 180.0f + 60.0f * i, 200, 60),
                      stDrawRect(860 + s.m_SlideX, 300 + 70.0f * i, 200, 60), kMenuPriority,
                      stColor(alpha, 255, 255, 255));
    }
}

// Until the list has loaded, only a grey backdrop is drawn. After that, the state's screen is
// drawn after the map, the heroine, the name, the money and the banner.
void DrawWorldMapScreen() {
    auto& s = g_StageSelect;
    if (!s.m_Loaded) {
        DrawSpriteSlot(SPR_SYSTEM_COMMON, 0, 0, 0, kBackdropPriority, 1280, 800, stColor(255, 64, 64, 64), 0);
        return;
    }
    DrawBackground();
    g_CharacterManager.DrawWorldMapObjects();
    PlayerBase().Draw();
    DrawNodeName();
    DrawMoney();
    DrawWorldBanner();
    g_CharacterManager.UpdateEffects();
    switch (s.m_State) {
        case MAP_MENU: DrawMenu(); break;
        case MAP_OPTIONS: DrawConfigScreen(); break;
        case MAP_KEY_CONFIG: DrawKeyConfigScreen(); break;
        case MAP_EVENT: DrawWorldMapEvent(); break;
        case MAP_SHOP:
            if (g_StageHooks.m_ShopDraw) g_StageHooks.m_ShopDraw();
            break;
        case MAP_DEBUG_MENU: DrawDebugMenu(); break;
        default: break;
    }
}

}  // namespace

// Stage 0 of any world and stage 11 are checked before the range. Entries missing from a row of
// the table are null: world 1 lists six titles, so its stage 7 has no name.
const char16_t* WorldMapNodeName(int world, int stage) {
    if (stage == 0) return u"ワールドセレクト";
    if (stage == kShopStage) return u"よろずや";
    if (world < 1 || world > kTitledWorlds || stage < 1 || stage > kTitledStages) return nullptr;
    return kStageTitles[world - 1][stage - 1];
}

void DrawWorldMap() { EndFrame(0xFFFFFFFFu, DrawWorldMapScreen); }

void DrawWorldMapEvent() {
    if (g_ADVManager) g_ADVManager->Draw();
    g_WipeManager.Draw();
}

// Nothing starts the banner: it shows only once its frame count is set.
void DrawWorldBanner() {
    auto& s = g_StageSelect;
    if (s.m_BannerFrames <= 0) return;
    ++s.m_BannerFrames;
    if (s.m_BannerFrames <= 120) s.m_BannerAlpha = std::min(255, s.m_BannerAlpha + 10);
    if (s.m_BannerFrames > 300) s.m_BannerAlpha = std::max(0, s.m_BannerAlpha - 10);
    s.m_BannerX = std::min(0.0f, s.m_BannerX + 20.0f);
    DrawImageSlot(SPR_STAGESELECT_SYSTEM, stDrawRect(0, 300, 310, 80), stDrawRect(s.m_BannerX, 80, 310, 80),
                  kNamePriority, stColor(s.m_BannerAlpha, 255, 255, 255));
}
