/*
 * Places a ring that stands in the way on its square and lasts a set number of turns. Update
 * counts turnsLeft down once per call and queues the ring for deletion once it reaches zero. Its
 * picture is a looping animated sprite, set up only when marker is -1 and ShowsPicture holds, and
 * Draw shows nothing unless ShowsPicture holds. The save block adds marker as one int32 after the
 * GameObj block.
 */
#include "items_fixtures/ring_of_protection.h"

#include "items_fixtures/fixture.h"

#include "levels/object_queue.h"
#include "media/sprite.h"

FIXTURE_REGISTRATION(RingOfProtection)

namespace {
const char* const kRingPicture = "sprites/sfx/ring_of_protection.spr";
}  // namespace

RingOfProtection::RingOfProtection(Level*, int32_t turns, int32_t offsetX, int32_t offsetY)
    : turnsLeft(turns), modeA(offsetX), modeB(offsetY) {
    coversSquareAbove = 0;
    blocksSight = 0;
    blocksMovement = 1;
    RefreshPicture();
}

RingOfProtection::RingOfProtection(SaveReader& in) : GameObj(in) {
    marker = in.ReadInt32();
    RefreshPicture();
}

bool RingOfProtection::Save(SaveWriter& out) {
    bool ok = GameObj::Save(out);
    return out.WriteInt32(marker) && ok;
}


void RingOfProtection::Destroy() { QueueObjectDeletion(this); }

void RingOfProtection::Draw(const MapView& view) {
    if (ShowsPicture()) GameObj::Draw(view);
}

void RingOfProtection::Update() {
    // A ring made with zero or fewer turns is queued for deletion on its first update.
    if (turnsLeft > 0) --turnsLeft;
    if (turnsLeft <= 0) QueueObjectDeletion(this);
}

void RingOfProtection::RefreshPicture() {
    anchorMode = 1;
    drawLayer = 0;  // under the creature it guards
    // Anchor mode and layer are set before this test, so a ring gets them even when it gets no
    // sprite.
    if (marker != -1 || !ShowsPicture()) return;
    Sprite* sprite = SpriteMgr_GetOrLoad(kRingPicture, kRingPicture);
    if (sprite == nullptr) return;
    bob.SetSprite(sprite);
    bob.loop = true;
    bob.playing = true;
}
