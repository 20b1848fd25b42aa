// The current picture made into an icon's square: one edit, so Undo brings the picture back.
#pragma once

// Resizes the current picture to s x s, 24 bits, by nearest neighbour (the aspect is not
// kept). 0, or -1 after showing the allocation failure (caption "Icon Data").
int ResizeForIcon(int s);
