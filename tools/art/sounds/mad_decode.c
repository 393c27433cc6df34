/* Decodes an MP3 file frame by frame with libmad, as the game's music
 * player does (no gapless trimming), and writes raw 16-bit stereo PCM to
 * stdout. Used by the asset build to check that the music loop decodes to
 * exactly its intended length. */
#include <mad.h>
#include <stdio.h>
#include <stdlib.h>

static short Clip(mad_fixed_t s) {
  s += (1L << (MAD_F_FRACBITS - 16));
  if (s >= MAD_F_ONE) s = MAD_F_ONE - 1;
  if (s < -MAD_F_ONE) s = -MAD_F_ONE;
  return (short)(s >> (MAD_F_FRACBITS + 1 - 16));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: mad_decode file.mp3 > out.raw\n");
    return 2;
  }
  FILE* f = fopen(argv[1], "rb");
  if (!f) return 1;
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  unsigned char* data = malloc((size_t)size + MAD_BUFFER_GUARD);
  if (!data || fread(data, 1, (size_t)size, f) != (size_t)size) return 1;
  fclose(f);
  for (int i = 0; i < MAD_BUFFER_GUARD; i++) data[size + i] = 0;

  struct mad_stream stream;
  struct mad_frame frame;
  struct mad_synth synth;
  mad_stream_init(&stream);
  mad_frame_init(&frame);
  mad_synth_init(&synth);
  mad_stream_buffer(&stream, data, (unsigned long)size + MAD_BUFFER_GUARD);
  long frames = 0;
  for (;;) {
    if (mad_frame_decode(&frame, &stream) == -1) {
      if (MAD_RECOVERABLE(stream.error)) continue;
      break;
    }
    mad_synth_frame(&synth, &frame);
    frames++;
    for (int i = 0; i < synth.pcm.length; i++) {
      short l = Clip(synth.pcm.samples[0][i]);
      short r = Clip(synth.pcm.samples[synth.pcm.channels > 1 ? 1 : 0][i]);
      fwrite(&l, 2, 1, stdout);
      fwrite(&r, 2, 1, stdout);
    }
  }
  fprintf(stderr, "%ld frames\n", frames);
  mad_synth_finish(&synth);
  mad_frame_finish(&frame);
  mad_stream_finish(&stream);
  free(data);
  return 0;
}
