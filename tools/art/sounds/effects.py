"""The three sound effects: a figure splashing into the sea, a cannon shot
and the warning ping. Mono, 44.1 kHz, 16 bit, starting and ending at zero."""

import os

import numpy as np

from synth import (OUT, RATE, band, convolve, exp_env, fade_ends, noise,
                   normalize, reverb_ir, write_wav)


def splash():
    rng = np.random.default_rng(1)
    n = int(0.95 * RATE)
    t = np.arange(n) / RATE
    # The body hitting the water: a short falling thump.
    thump_f = 140 * np.exp(-t / 0.05) + 55
    thump = np.sin(2 * np.pi * np.cumsum(thump_f) / RATE) * exp_env(n, 0.003, 0.07)
    # The sheet of water: bright noise with a fast rise and a long wash.
    body = band(noise(n, rng), 350, 5000) * exp_env(n, 0.012, 0.16)
    wash = band(noise(n, rng), 200, 2500) * exp_env(n, 0.06, 0.35) * 0.5
    # Drops and bubbles: short rising chirps scattered through the tail.
    drops = np.zeros(n)
    for _ in range(26):
        start = int(rng.uniform(0.05, 0.7) * RATE)
        length = int(rng.uniform(0.015, 0.04) * RATE)
        f0 = rng.uniform(500, 1400)
        tt = np.arange(length) / RATE
        f = f0 * (1 + 2.5 * tt / tt[-1])
        chirp = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-tt / 0.012)
        end = min(n, start + length)
        drops[start:end] += chirp[: end - start] * rng.uniform(0.08, 0.22) * np.exp(-start / RATE / 0.35)
    x = 0.9 * thump + body / np.max(np.abs(body)) * 0.9 + wash / np.max(np.abs(wash)) * 0.5 + drops
    x = x + 0.12 * convolve(x, reverb_ir(0.5, rng))[:n]
    # Played at a low chunk volume in the game, so the file is mastered hot.
    return fade_ends(normalize(x, -0.8), 0.001, 0.08)


def cannon():
    rng = np.random.default_rng(2)
    n = int(1.5 * RATE)
    t = np.arange(n) / RATE
    # The blast: a deep falling boom.
    f = 95 * np.exp(-t / 0.12) + 38
    boom = np.sin(2 * np.pi * np.cumsum(f) / RATE) * exp_env(n, 0.002, 0.28)
    # The crack of the charge and the rumble of the smoke.
    crack = band(noise(n, rng), 600, 7000) * exp_env(n, 0.0008, 0.025)
    rumble = band(noise(n, rng), 30, 400) * exp_env(n, 0.01, 0.45)
    rumble /= np.max(np.abs(rumble))
    x = 1.0 * boom + 0.55 * crack / np.max(np.abs(crack)) + 0.7 * rumble
    x = np.tanh(1.6 * x) / np.tanh(1.6)
    x = x + 0.2 * convolve(x, reverb_ir(1.0, rng, 2500))[:n]
    return fade_ends(normalize(x, -1.0), 0.001, 0.15)


def warn():
    rng = np.random.default_rng(3)
    n = int(0.32 * RATE)
    t = np.arange(n) / RATE
    # A bright two-note ping like a struck ship's bell, inharmonic partials.
    partials = ((1318.5, 1.0, 0.11), (2637.0, 0.35, 0.06), (3520.0, 0.18, 0.04), (659.25, 0.25, 0.16))
    x = np.zeros(n)
    for f, a, d in partials:
        x += a * np.sin(2 * np.pi * f * t) * exp_env(n, 0.002, d)
    x = x + 0.08 * convolve(x, reverb_ir(0.3, rng))[:n]
    return fade_ends(normalize(x, -4.0), 0.001, 0.05)


def make_all():
    write_wav(os.path.join(OUT, "splash.wav"), splash())
    write_wav(os.path.join(OUT, "cannonfire.wav"), cannon())
    write_wav(os.path.join(OUT, "warn.wav"), warn())


if __name__ == "__main__":
    make_all()
