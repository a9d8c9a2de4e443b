// Direction codes of the rail system, in numeric-keypad notation, shared by everything that runs
// on rail pieces (the rail lift, the rail block, the moving ladder) and by the pieces themselves,
// which hand a rider its next direction.
#pragma once

enum eLineDir {
    LINEDIR_STOP = 0,
    LINEDIR_DOWN = 2,
    LINEDIR_LEFT = 4,
    LINEDIR_RIGHT = 6,
    LINEDIR_UP = 8,
    LINEDIR_FALL = 10,
    // The corner pieces' codes.
    LINEDIR_CORNER_1 = 1,
    LINEDIR_CORNER_3 = 3,
    LINEDIR_CORNER_7 = 7,
    LINEDIR_CORNER_9 = 9,
};
