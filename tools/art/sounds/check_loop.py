"""Checks that the encoded music decodes (as libmad decodes it, without
gapless trimming) to exactly one loop: the intended length, the tune in
place after the fixed decoder delay, and silence across the loop point."""

import sys

import numpy as np

from shanty import CUT, LOOP

DELAY = 1105   # LAME's 576 samples of encoder delay plus libmad's 529


def main(raw_path, loop_path):
    z = np.fromfile(raw_path, dtype="<i2").reshape(-1, 2).astype(np.float64)
    x = np.load(loop_path).astype(np.float64)
    problems = []
    if len(z) != LOOP:
        problems.append("decoded %d samples, want %d" % (len(z), LOOP))
    else:
        expect = np.zeros_like(z)
        expect[DELAY:] = x[:LOOP - DELAY]
        err = z - expect
        snr = 10 * np.log10(np.sum(expect ** 2) / max(np.sum(err ** 2), 1e-9))
        if snr < 15:
            problems.append("decoded audio is not the loop in place (SNR %.1f dB)" % snr)
        # Around the loop point itself the decoded stream must be silent. (The
        # encoder smears the first downbeat a little ahead of itself, so the
        # check stops 200 samples into the decoder delay.)
        edge = np.max(np.abs(np.concatenate([z[:200], z[LOOP - 600:]])))
        if edge > 64:
            problems.append("loop point not silent (peak %d)" % edge)
        jump = np.max(np.abs(z[0] - z[-1]))
        if jump > 64:
            problems.append("step of %d at the loop point" % jump)
        print("music loop: %d samples (%.2f s), SNR %.1f dB, loop-point peak %d"
              % (len(z), len(z) / 44100, snr, edge))
    for p in problems:
        print("music loop check failed: " + p, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
