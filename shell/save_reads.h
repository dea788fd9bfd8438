// How saved games are read from the disk by LoadGame (saved_games.h).
#pragma once

#include <cstdint>

// Start-up reads the save named on the command line once and hands its bytes on: while the
// hold is on, the bytes of the next save LoadGame reads from the disk are kept with the file's
// identity (device, inode, size and time of the last change), and every later LoadGame of that
// same unchanged file (its start-up trial, the cloud sync's check, the game itself) takes them
// instead of reading the file again. Off drops them.
void HoldSaveBytes(bool on);
// How many times a save has been read from the disk by LoadGame in this process (tests).
uint64_t SaveFileReads();
