#pragma once
// The picture and sound generator.
//
// What is only seen or heard -- glints, floating numbers and texts, the portrait's idle looks,
// the choice among a sound's variants, the dungeon music's rotation -- draws from this
// generator and never from the game's two (core/random.h). The number of frames drawn (frame
// rate, window or headless) and whether sound plays therefore leave the game's generators
// where they were, and a seed plays the same game whatever the screen did.
//
// The same 15-bit formula as CRand (state * 214013 + 2531011, bits 16..30), with a state of its
// own. SeedRandomGenerators seeds it with the game's seed, so a replayed session shows the same
// pictures; it is never saved. Initial state 1.
#include <cstdint>

void PresentationSeed(uint32_t seed);
// 0..32767.
int PresentationRand();
// PresentationRand() / (32767 / n + 1); 0 when n is outside 1..32766.
int32_t PresentationRandomInt(int32_t n);
// True with probability 1/n; true when n is outside 1..32766.
bool PresentationOneChanceIn(int32_t n);
