// Making blocks by kind.
#pragma once

class BLOCK;

// A new block of the kind (0..17) with the name (null: a generated name),
// linked in behind after (behind the tail when after is null); matter kinds
// get their default material (element 4 for target, stripper and wedge, 14
// for a material block, tungsten for the cup). Any other kind gives null.
BLOCK *MakeBlock(int kind, const char *name, BLOCK *after);
