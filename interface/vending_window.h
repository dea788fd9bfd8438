#pragma once
// A dispenser's vending window over the play screen: the twelve cells of goods with their
// prices, the tooltip of the goods under the pointer and the close box. It runs until the
// close box, Escape, a quit request or a purchase (ShowVendingWindow, interface/ui_services.h);
// a frame's releases after the one that closed it buy nothing, so one visit buys one thing.
#include <cstdint>

class Dispenser;

// What a mouse-button release at (mx, my) does in a window whose background's top-left
// corner is (bx, by): -2 close, a slot index 0..11 for a filled cell, -1 nothing.
int32_t VendingWindowHit(const Dispenser& machine, int32_t mx, int32_t my, int32_t bx, int32_t by);
