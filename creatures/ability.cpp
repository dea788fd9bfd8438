/*
 * Holds an ability's icon pictures, each made on first request and freed with the record.
 */
#include "creatures/ability.h"

#include "creatures/icon_art.h"

AbilityRecord::~AbilityRecord() {
    if (iconPicture_ != nullptr) SDL_FreeSurface(iconPicture_);
    if (largeIconPicture_ != nullptr) SDL_FreeSurface(largeIconPicture_);
}

SDL_Surface* AbilityRecord::IconPicture() const {
    if (iconPicture_ == nullptr) {
        iconPicture_ = iconMissing ? NewPlaceholderIcon() : DecodeIconImage(iconFile_, icon);
        // Swapping with an empty vector releases the stored bytes' memory; a later rebuild would
        // find them gone.
        std::vector<char>().swap(iconFile_);
    }
    return iconPicture_;
}

SDL_Surface* AbilityRecord::LargeIconPicture() const {
    // Made from IconPicture(), so asking for the large picture builds the small one first.
    if (largeIconPicture_ == nullptr) largeIconPicture_ = NewIconAtLeast(IconPicture(), kLargeIconSide);
    return largeIconPicture_;
}

void AbilityRecord::SetIconPictureForTests(SDL_Surface* picture) {
    if (iconPicture_ != nullptr) SDL_FreeSurface(iconPicture_);
    if (largeIconPicture_ != nullptr) SDL_FreeSurface(largeIconPicture_);
    // Dropped so the next request remakes it from the new picture.
    largeIconPicture_ = nullptr;
    iconPicture_ = picture;
}
