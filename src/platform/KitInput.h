// Kit operations: keyboard and pads.
#pragma once

#include <cstdint>

// 256 bytes by DirectInput key code, non-zero for a key that is down.
int ReadAllKeys(uint8_t keys[256]);

// Pads are numbered 1 to 4 for state reads.
int CountPads();
int SetPadDeadZone(int pad, double zone);
// Bit 0 down, 1 left, 2 right, 3 up, buttons 1-24 in bits 4-27.
uint32_t ReadPadBits(int pad);
// Stick in -1000..1000, y growing downwards.
int ReadPadStick(int pad, int* x, int* y);

struct stXInputState {
    uint8_t buttons[16];
    uint8_t leftTrigger, rightTrigger;
    int16_t thumbLX, thumbLY, thumbRX, thumbRY;
};
// -1 when the pad is not an XInput pad.
int ReadPadXInputState(int pad, stXInputState* state);

struct stPadRawState {
    int x, y, z, rx, ry, rz;
    int slider[2];
    unsigned int pov[4];  // hundredths of a degree clockwise from up; 0xFFFFFFFF centred
    uint8_t buttons[32];
};
// -1 when the pad has no DirectInput state.
int ReadPadRawState(int pad, stPadRawState* state);

struct stPadIdentity {
    uint32_t product[4];  // first word: vendor id in the low, product id in the high 16 bits
    char16_t name[260];
};
// Takes the pad index 0..3 (not the state-read number).
int ReadPadIdentity(int padIndex, stPadIdentity* identity);
