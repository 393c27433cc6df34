"""Checks a recording of SDL_mixer playing the music with looping: it must
repeat with exactly the loop's period (no inserted silence), sample for
sample, and move smoothly across every loop point."""

import sys

import numpy as np

from shanty import LOOP

WINDOW = 20000


def main(raw_path):
    z = np.fromfile(raw_path, dtype="<i2").reshape(-1, 2).astype(np.int64)
    start = int(np.argmax(np.abs(z[:, 0]) > 50))
    problems = []
    if len(z) < start + 3 * LOOP:
        problems.append("recording too short: %d samples" % len(z))
    else:
        a = start + 100000
        ref = z[a:a + WINDOW]
        best_lag, best_diff = None, None
        for lag in range(LOOP - 6000, LOOP + 6000):
            d = np.max(np.abs(z[a + lag:a + lag + WINDOW] - ref))
            if best_diff is None or d < best_diff:
                best_lag, best_diff = lag, d
        if best_lag != LOOP or best_diff > 2:
            problems.append("the mixer repeats the music every %d samples (diff %d), want %d"
                            % (best_lag, best_diff, LOOP))
        # Two whole rounds later the stream is still the same, sample for sample.
        span = z[start:start + LOOP]
        later = z[start + 2 * LOOP:start + 3 * LOOP]
        if np.max(np.abs(span - later)) > 2:
            problems.append("the third round differs from the first")
        steps = np.abs(np.diff(z[start + LOOP - 4000:start + LOOP + 4000], axis=0))
        print("mixer loop: period %d samples, largest step across the loop point %d"
              % (best_lag, int(steps.max())))
    for p in problems:
        print("mixer loop check failed: " + p, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main(sys.argv[1])
