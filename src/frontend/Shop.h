// The shop behind a shop door: a full-screen overlay where the clerk sells up to five items.
// It has no frame loop of its own: its owner (the stage's shop state, the world map's) calls the
// two stored operations once a frame, and the shop rebinds them as it passes from entering to
// browsing to leaving.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "frontend/ShopTables.h"

constexpr int SHOP_EXIT_ROW = 5;

class cShopManager {
public:
    // A plain member-function pointer: copying one is copying bytes, so the running update may
    // rebind both without disturbing its own call.
    using Phase = void (cShopManager::*)();

    uint8_t m_CheckpointBought = 0;
    float m_DoorX = 0.0f, m_DoorY = 0.0f;
    float m_LeftPanelX = 0.0f, m_RightPanelX = 0.0f, m_TopPanelY = 0.0f;
    float m_SignX = 0.0f, m_SignY = 0.0f;
    float m_RightFigureX = 0.0f, m_RightFigureY = 0.0f;
    float m_LeftFigureX = 0.0f, m_LeftFigureY = 0.0f;
    float m_BottomPanelY = 0.0f;
    float m_MedalOffset = 0.0f;
    int m_SignAngle = 0;  // 65536 = a full turn
    int m_RightFigureAngle = 0;
    int m_ExprRight = 0, m_ExprLeft = 0;
    int m_SwingVelocity = 0, m_SwingStep = 0, m_SwingLimit = 0;
    // Shop 1's three magic kinds (0 = none, all 0 = not rolled); kept across visits and stages.
    int m_RandomStock[3] = {};
    // Frames in the current phase; the owner adds 1 before each update.
    int m_PhaseFrames = 0;
    int m_LineFrames = 0;
    int m_ShopId = 0;
    int m_Items[SHOP_ROWS] = {};
    int m_Prices[SHOP_ROWS] = {};
    int m_LineId = SHOP_LINE_NONE;  // an item's description or a clerk line
    Phase m_Update = &cShopManager::UpdateEnter;
    Phase m_Draw = &cShopManager::DrawEnter;
    int m_Cursor = 0;  // 0-4 an item row, SHOP_EXIT_ROW the exit
    int m_LastRow = 4;
    int m_SavedBgm = 0;

    // Starts a visit of m_ShopId (the opener writes it first).
    void Open();

    void UpdateEnter();
    void UpdateMain();
    void UpdateLeave();
    void DrawEnter();
    void DrawMain();
    void DrawLeave();
    void DrawPanels();
    void DrawItemText(int line);
    void DrawSoldOut(int row, float y);

private:
    void BindLeave();
    void Decide();
    // The effect of a paid item; answers whether the purchase is recorded.
    bool ApplyItem(int item, int price);
    void ShowLine(int line);
    int CursorLine() const;
    void SwingSign();
    void DrawPiecesAt() const;
    void DrawRowsAndMoney();
};

static_assert(std::is_trivially_copyable_v<cShopManager::Phase>);

extern cShopManager g_ShopManager;

// Shop 1's roll: for each entry k := (draw() / 2) mod 40 + 1, once more when k is an excluded
// kind, and 0 when the second k is excluded too.
void RollRandomStock(int (&stock)[3], const std::function<uint32_t()>& draw);

// The item's name at (460, y), nothing for an id without one.
void DrawShopItemName(int item, float y);
// The world map's draw of the shop.
void DrawShop();

// The stage's hooks into the shop: a shop door's open, the stored update and draw, and the
// restart's reset of shop 1's roll.
void InstallShopHooks();
