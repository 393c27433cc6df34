#pragma once
// Keeps memory the program frees for its own reuse instead of handing it
// back to the system after every frame.

// The C library returns freed memory to the system as soon as enough of it
// sits free, and serves big blocks from fresh mappings; the renderer frees and
// takes such blocks every frame, so each frame paid for page faults again
// until the library had learned the sizes (about a second of play). Call
// once, first thing in main.
void KeepFreedMemoryForReuse();
