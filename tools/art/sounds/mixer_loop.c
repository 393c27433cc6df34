/* Plays the music loop through SDL_mixer exactly as the game opens the
 * mixer (44.1 kHz, default format, stereo, 1024-sample buffers), with
 * looping, and lets SDL's disk audio driver write what would be heard to
 * the file named by SDL_DISKAUDIOFILE. The asset build checks that this
 * recording repeats with the loop's exact period. */
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: mixer_loop music.mp3 milliseconds\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_AUDIO) < 0) return 1;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) < 0) {
    fprintf(stderr, "%s\n", Mix_GetError());
    return 1;
  }
  Mix_Music* music = Mix_LoadMUS(argv[1]);
  if (!music) {
    fprintf(stderr, "%s\n", Mix_GetError());
    return 1;
  }
  Mix_VolumeMusic(MIX_MAX_VOLUME);
  Mix_PlayMusic(music, -1);
  SDL_Delay((Uint32)atoi(argv[2]));
  Mix_HaltMusic();
  Mix_FreeMusic(music);
  Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
