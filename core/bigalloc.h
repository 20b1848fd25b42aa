// Memory for picture blocks and whole files. Large blocks are aligned to 2 MiB and, where
// the system offers it, backed by huge pages: touching a fresh 100 MB picture then costs
// a few hundred page faults instead of tens of thousands.
//
// A large picture block given back through ReleaseBlock is kept as the one spare block
// and handed out again by AllocatePictureBlock to the next picture of the same size:
// stepping through a folder of photos of one size, undoing and redoing, or turning a
// picture a quarter then reuses memory the system has already mapped and cleared, instead
// of having the kernel clear tens of megabytes of fresh pages every time. A picture the
// spare does not fit releases the spare first, so the spare never adds to the peak of a
// larger picture. Other blocks (whole files) leave the spare alone.
#pragma once

#include <cstddef>

// Null when the memory cannot be had. Free with std::free.
void* AllocateBlock(size_t bytes);
// The same for a picture block, which may be the spare. Free with ReleaseBlock (or
// std::free).
void* AllocatePictureBlock(size_t bytes);
// Gives back a block of `bytes` from AllocatePictureBlock (null is ignored); a large one
// becomes the spare, in place of the spare before, which is freed.
void ReleaseBlock(void* block, size_t bytes);
// Frees the spare block, if any.
void ReleaseSpareBlock();
// How many large blocks this process has had from the system so far (not from the spare).
unsigned long long FreshLargeBlocks();
