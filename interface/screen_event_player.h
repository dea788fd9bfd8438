#pragma once
// Plays the screen queue (media/screen_events.h) on the play screen.

// Plays every waiting event in the order posted, each with its own frames, applying its
// `then` after its last frame; what a `then` posts is played before the events posted after
// it. Returns once the queue is empty. A `then` that drops the queue (ClearScreenEvents: the
// game ends, the level is left) drops what waited behind its event too.
void PlayScreenEvents();
