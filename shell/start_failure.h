#pragma once
// Says on stderr why the game could not start, with SDL's own error and
// what the player can do about it.

enum class StartStep { Sdl, VideoMode, FontLibrary, Audio };

void ExplainStartFailure(StartStep step);
