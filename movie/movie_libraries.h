// FFmpeg's libraries are opened when the first movie is written, not when the program
// starts: they bring more than a hundred shared libraries with them, which cost every
// start of the program (and of every tool built on the engine) about 25 ms of processor
// time and 25 MB of memory, while most runs never write a movie.
#pragma once

#include <string>

// Opens the libraries once and binds the functions the movie writer calls; false with the
// reason in *error when they cannot be had (the writer then reports it and writes nothing).
bool LoadMovieLibraries(std::string* error);
