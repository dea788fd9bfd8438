#pragma once
// The last new-game screen: the hero's name and portrait (gender). ShowChooseHeroScreen is
// declared in interface/screens.h.
#include <cstdint>

// At most this many characters in a hero's name.
constexpr int32_t kHeroNameMaxLength = 14;

// True when the code point may go into a hero's name: printable ASCII (32 to 126) except the
// eleven characters file names and the save index cannot hold (< > : " \ / | ? * . _).
bool IsNameCharacterAccepted(uint32_t codePoint);

// The captions under the two portraits (96 x 96, their tops at the screen's middle + 111):
// one line each, its top at the middle + kPortraitCaptionTop.
constexpr const char* kMaleCaption = "Male";
constexpr const char* kFemaleCaption = "Female";
constexpr int32_t kPortraitCaptionTop = 212;

// The label over the box where the name is typed, on the name panel: one line centred on the
// screen's middle, its top at the middle - kNameLabelTop.
constexpr const char* kNameLabel = "Type your hero's name";
constexpr int32_t kNameLabelTop = 166;
// What the name box says when Done or Return came with no name typed yet, under the line where
// the name goes, until a letter is typed.
constexpr const char* kNameWantedText = "Type a name first";
