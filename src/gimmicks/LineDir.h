// Direction codes of the rail system, in numeric-keypad notation, shared by everything that runs
// on rail pieces (the rail lift, the rail block, the moving ladder) and by the pieces themselves,
// which hand a rider its next direction.
#pragma once

#include "stagecore/CharacterManager.h"

enum eLineDir {
    LINEDIR_STOP = 0,
    LINEDIR_DOWN = 2,
    LINEDIR_LEFT = 4,
    LINEDIR_RIGHT = 6,
    LINEDIR_UP = 8,
    LINEDIR_FALL = 10,
    // A corner piece's code is the keypad position of its corner.
    LINEDIR_CORNER_1 = 1,
    LINEDIR_CORNER_3 = 3,
    LINEDIR_CORNER_7 = 7,
    LINEDIR_CORNER_9 = 9,
};

// The kinds the riders scan the stage list for.
constexpr int OBJECT_KIND_RAIL_PIECE = 50;
constexpr int OBJECT_KIND_RAIL_START = 51;

// The direction a rider moving in `dir` takes on meeting a piece with code `piece`; a straight
// piece, or a corner that does not open toward the rider, keeps the direction.
constexpr int LineDirTurn(int dir, int piece) {
    switch (dir) {
    case LINEDIR_DOWN:
        return piece == LINEDIR_CORNER_1 ? LINEDIR_RIGHT : piece == LINEDIR_CORNER_3 ? LINEDIR_LEFT : dir;
    case LINEDIR_UP:
        return piece == LINEDIR_CORNER_7 ? LINEDIR_RIGHT : piece == LINEDIR_CORNER_9 ? LINEDIR_LEFT : dir;
    case LINEDIR_LEFT:
        return piece == LINEDIR_CORNER_1 ? LINEDIR_UP : piece == LINEDIR_CORNER_7 ? LINEDIR_DOWN : dir;
    case LINEDIR_RIGHT:
        return piece == LINEDIR_CORNER_3 ? LINEDIR_UP : piece == LINEDIR_CORNER_9 ? LINEDIR_DOWN : dir;
    default:
        return dir;
    }
}

// Calls visit(piece, isStart) for every rail piece and start piece of the stage list.
template <class Visit>
void ForEachRailPiece(Visit visit) {
    for (const auto& slot : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& o = *slot;
        if (o.m_Kind == OBJECT_KIND_RAIL_PIECE) visit(o, false);
        else if (o.m_Kind == OBJECT_KIND_RAIL_START) visit(o, true);
    }
}

// A rail piece turns riders only while its m_ParamA is 0; a rider starting, or meeting a start
// piece, clears them all.
inline void ClearRailMarks() {
    ForEachRailPiece([](cEnemyObjectBase& piece, bool isStart) {
        if (!isStart) piece.m_ParamA = 0.0f;
    });
}
