#pragma once
// Compares the screenshots (BMP files) a run of the game wrote: how much of a box of the screen
// changed from one picture to the other.
#include <string>

// The share (0 to 1) of the pixels of the box (x, y, w, h) that differ between the two
// pictures. When either cannot be read, their sizes or formats differ or the box does not lie
// inside them, the test fails and the share is NaN, which no comparison passes.
double ScreenshotChange(const std::string& firstFile, const std::string& secondFile, int x, int y, int w, int h);
// The same over the whole picture.
double ScreenshotChange(const std::string& firstFile, const std::string& secondFile);
