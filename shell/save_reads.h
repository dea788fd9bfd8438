// How saved games are read from the disk by LoadGame (saved_games.h).
#pragma once

#include <cstdint>

// Start-up reads the save named on the command line once and hands its bytes on: while the
// hold is on, the bytes of the next save LoadGame reads from the disk are kept with the file's
// identity (device, inode, size and time of the last change), and every later LoadGame of that
// same unchanged file (its start-up trial, the cloud sync's check, the game itself) takes them
// instead of reading the file again. Off drops them.
void HoldSaveBytes(bool on);
// How many times a save has been read from the disk in this process: by LoadGame, and by the
// start-up cloud sync hashing it (tests).
uint64_t SaveFileReadsForTests();
// The start-up cloud sync's hash of the file at `path` (the length and the CRC-32 of its bytes)
// when it is the held save, unchanged: false, and nothing read, otherwise.
bool HashOfHeldSave(const char* path, uint32_t* length, uint32_t* crc);
// Notes one more reading of a save from the disk (the cloud sync hashing one it does not hold).
void CountSaveFileRead();
