/*
 * Defines the file list's movie frame source pointer, which starts null.
 */
#include "core/movie_source.h"

MovieFrameSource* listMovieFrames = nullptr;
