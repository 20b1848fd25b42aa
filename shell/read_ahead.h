// Reading the next picture of the folder ahead while the user steps through it (the
// ReadAhead key): after a step's picture is shown, a worker thread reads and decodes the
// file the next step in the same direction shows, and that step takes the picture at once.
#pragma once

#include <string>

// The load of a step to the list's entry `name`, titled with `position` ("(k of n)"): the
// picture read ahead when it is that file, unchanged on disk, else the file as any load
// reads it. LoadImageFile's result.
int LoadStepPicture(const std::string& name, const std::string& position);
// After a step: reads ahead the entry the next step in the direction of FileList.step
// shows. Does nothing with the key off, outside stepping, or when the list must be
// collected again first.
void ReadNextAhead();
// The folder's list changed (a delete, a new sort or pattern, another folder, a reload):
// what was read ahead is forgotten.
void DropReadAhead();
// The same, and waits for a decode under way to end: before a setting the readers read
// (the PNG and WebP background colours) changes.
void DropReadAheadAndWait();
// At exit: ends the worker thread and frees what it holds.
void StopReadAhead();
