#pragma once
// Objects the program keeps for its whole run and never frees, such as the
// game screen with its pictures: the leak checker of a sanitized build counts
// them, and what they hold, as in use rather than lost.

void KeepUntilExit(const void* object);
