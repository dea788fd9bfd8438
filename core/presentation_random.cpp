/*
 * Holds one 32-bit linear congruential state, changed only by PresentationSeed and
 * PresentationRand; the range helpers draw through PresentationRand.
 */
#include "core/presentation_random.h"

namespace {
uint32_t presentationState = 1;
}

void PresentationSeed(uint32_t seed) {
    presentationState = seed;
}

int PresentationRand() {
    presentationState = presentationState * 214013u + 2531011u;
    return static_cast<int>((presentationState >> 16) & 0x7FFFu);
}

int32_t PresentationRandomInt(int32_t n) {
    if (n < 1 || n > 32766) return 0;
    // For n = 6 the step is 5462, so draws 0 to 32767 map to 0 to 5.
    return PresentationRand() / (32767 / n + 1);
}

bool PresentationOneChanceIn(int32_t n) {
    if (n < 1 || n > 32766) return true;
    return PresentationRandomInt(n) == 0;
}
