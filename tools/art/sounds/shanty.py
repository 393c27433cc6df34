"""The background music: an original sea shanty in D minor for squeezebox,
whistle, bass and drum, 16 bars at about 112 beats a minute (34.3 s).

The loop is built to repeat seamlessly as an MP3 played by libmad, which
adds no gapless trimming: the decoded stream is 1105 samples of encoder
and decoder delay, the audio, then padding up to the last 1152-sample
frame. So the loop length is a whole number of frames, the tune ends on a
short ensemble stop whose last 2000 samples are silent, and the encoder is
fed the loop without those samples: the decoded file is then exactly one
loop long, with the silence falling where the tune rests anyway."""

import os
import sys

import numpy as np

from synth import (OUT, RATE, adsr, band, convolve, exp_env, midi_hz, noise,
                   reverb_ir, write_wav)

BEAT = 23616                 # samples per beat: 112.04 bpm, 18 * 1312
BARS = 16
LOOP = BEAT * 4 * BARS       # 1 511 424 samples = 1312 MP3 frames
CUT = 2000                   # silent samples left off before encoding

N = {"A3": 57, "Bb3": 58, "C4": 60, "C#4": 61, "D4": 62, "E4": 64, "F4": 65, "G4": 67,
     "A4": 69, "Bb4": 70, "C5": 72, "C#5": 73, "D5": 74, "E5": 76, "F5": 77, "G5": 79, "A5": 81}

# The tune: (note or None for a rest, beats), bar by bar.
MELODY = [
    [("A4", 1), ("A4", .5), ("Bb4", .5), ("A4", 1), ("F4", 1)],
    [("D4", 1), ("F4", .5), ("A4", .5), ("D5", 2)],
    [("C5", 1), ("C5", .5), ("Bb4", .5), ("A4", 1), ("G4", 1)],
    [("E4", 1), ("G4", .5), ("E4", .5), ("C4", 2)],
    [("A4", 1), ("A4", .5), ("Bb4", .5), ("A4", 1), ("F4", 1)],
    [("D5", 1), ("D5", .5), ("E5", .5), ("F5", 2)],
    [("E5", 1), ("C5", .5), ("A4", .5), ("C5", 1), ("E4", 1)],
    [("D4", 3), (None, .5), ("A4", .5)],
    [("F5", 1.5), ("E5", .5), ("D5", 1), ("C5", 1)],
    [("E5", 1.5), ("D5", .5), ("C5", 1), ("G4", 1)],
    [("A4", 1), ("D5", .5), ("D5", .5), ("F5", 1), ("D5", 1)],
    [("E5", 2), ("C5", 1), ("A4", 1)],
    [("F5", 1.5), ("E5", .5), ("D5", 1), ("C5", 1)],
    [("E5", 1), ("G5", 1), ("E5", 1), ("C5", 1)],
    [("D5", 1), ("A4", 1), ("E5", 1), ("C#5", 1)],
    [("D5", 2), ("D4", .5), (None, 1.5)],
]

# One chord per half bar: (root for the bass, chord tones for the squeezebox).
DM = ("D", ["D4", "F4", "A4"])
C = ("C", ["C4", "E4", "G4"])
AM = ("A", ["C4", "E4", "A4"])
F = ("F", ["C4", "F4", "A4"])
A7 = ("A", ["C#4", "E4", "G4"])
CHORDS = [DM, DM, DM, DM, C, C, C, C, DM, DM, DM, DM, C, AM, DM, DM,
          F, F, C, C, DM, DM, AM, AM, F, F, C, C, DM, A7, DM, None]
BASS = {"D": 50, "C": 48, "A": 45, "F": 41}


def place(buf, start, sound, gain=1.0, pan=0.0):
    end = min(len(buf), start + len(sound))
    if end <= start:
        return
    left = np.cos((pan + 1) * np.pi / 4)
    right = np.sin((pan + 1) * np.pi / 4)
    buf[start:end, 0] += sound[: end - start] * gain * left
    buf[start:end, 1] += sound[: end - start] * gain * right


def squeezebox(note, beats):
    """Two free reeds a few cents apart, rich in harmonics."""
    n = int(beats * BEAT)
    t = np.arange(n) / RATE
    f = midi_hz(note)
    x = np.zeros(n)
    for detune in (-0.0035, 0.0035):
        for h in range(1, 14):
            if f * h > 7000:
                break
            x += np.sin(2 * np.pi * f * (1 + detune) * h * t + h) * (1.0 / h ** 1.1)
    env = adsr(n, 0.015, 0.05, n / RATE - 0.05)
    return band(x, 150, 2800) * env * 0.065


def whistle(note, beats):
    """The lead: a breathy flute-like voice with delayed vibrato."""
    n = int(beats * BEAT)
    t = np.arange(n) / RATE
    f = midi_hz(note)
    vib = 1 + 0.004 * np.sin(2 * np.pi * 5.4 * t) * np.clip((t - 0.15) / 0.2, 0, 1)
    phase = 2 * np.pi * np.cumsum(f * vib) / RATE
    x = np.sin(phase) + 0.28 * np.sin(2 * phase) + 0.10 * np.sin(3 * phase) + 0.04 * np.sin(4 * phase)
    breath = band(noise(n, np.random.default_rng(note)), f, f * 4) * 0.05
    gap = min(0.04, 0.25 * n / RATE)
    env = adsr(n, 0.025, 0.04, n / RATE - gap - 0.04)
    return (x + breath) * env * 0.26


def bass(note, beats):
    n = int(beats * BEAT)
    t = np.arange(n) / RATE
    f = midi_hz(note)
    x = np.sin(2 * np.pi * f * t) + 0.35 * np.sin(4 * np.pi * f * t) + 0.12 * np.sin(6 * np.pi * f * t)
    env = exp_env(n, 0.006, 0.35) * adsr(n, 0.001, 0.03, n / RATE - 0.03)
    return x * env * 0.42


def drum(accent, rng):
    """A frame drum: a pitched thump with a little skin noise."""
    n = int(0.35 * RATE)
    t = np.arange(n) / RATE
    f = 95 * np.exp(-t / 0.04) + 62
    x = np.sin(2 * np.pi * np.cumsum(f) / RATE) * exp_env(n, 0.002, 0.11)
    x += band(noise(n, rng), 200, 2500) * exp_env(n, 0.001, 0.02) * 0.25
    return x * (0.55 if accent else 0.32)


def stomp(rng):
    """A boot on wooden boards."""
    n = int(0.2 * RATE)
    x = band(noise(n, rng), 120, 1400) * exp_env(n, 0.001, 0.03)
    t = np.arange(n) / RATE
    x += np.sin(2 * np.pi * 140 * t) * exp_env(n, 0.001, 0.04)
    return x * 0.25


def render():
    rng = np.random.default_rng(17)
    buf = np.zeros((LOOP + RATE, 2))
    # Lead.
    pos = 0
    for bar in MELODY:
        for note, beats in bar:
            if note:
                place(buf, pos, whistle(N[note], beats), pan=0.15)
            pos += int(beats * BEAT)
    # Squeezebox off-beat chords and bass on the strong beats.
    for half, chord in enumerate(CHORDS):
        start = half * 2 * BEAT
        if chord is None:
            continue
        root, tones = chord
        place(buf, start, bass(BASS[root], 0.9), pan=0.0)
        place(buf, start + BEAT, bass(BASS[root] + (7 if root != "F" else 7), 0.9), gain=0.85)
        for off in (1.0, 1.5):
            for tone in tones:
                place(buf, start + int(off * BEAT), squeezebox(N[tone], 0.42), pan=-0.3)
    # The last bar: a stop on beat three, everyone together.
    last = 15 * 4 * BEAT
    place(buf, last, bass(BASS["D"], 0.9))
    place(buf, last + 2 * BEAT, bass(BASS["D"], 0.4))
    for tone in ("D4", "F4", "A4"):
        place(buf, last + 2 * BEAT, squeezebox(N[tone], 0.35), pan=-0.3)
    # Drum: four on the floor with a skip before each bar line, stomps on 2 and 4.
    for bar in range(BARS):
        b0 = bar * 4 * BEAT
        final = bar == BARS - 1
        for beat in range(4):
            if final and beat == 3:
                continue
            place(buf, b0 + beat * BEAT, drum(beat in (0, 2), rng), pan=0.05)
            if beat in (1, 3):
                place(buf, b0 + beat * BEAT, stomp(rng), pan=-0.1)
        if final:
            # A two-stroke pickup into the next round, finished well before the bar line.
            place(buf, b0 + int(3.0 * BEAT), drum(True, rng))
            place(buf, b0 + int(3.5 * BEAT), drum(False, rng) * 0.8)
        elif bar % 2 == 1:
            place(buf, b0 + int(3.5 * BEAT), drum(False, rng))
    dry = buf[:LOOP]
    ir = reverb_ir(1.1, rng, 3500)
    wet = np.stack([convolve(dry[:, c], ir)[:LOOP] for c in range(2)], axis=1)
    x = dry + 0.16 * wet
    # Silence the last CUT samples with a short fade, as the loop point needs.
    gate = np.ones(LOOP)
    fade = int(0.015 * RATE)
    gate[LOOP - CUT - fade:LOOP - CUT] = 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, fade))
    gate[LOOP - CUT:] = 0
    x *= gate[:, None]
    # The downbeat at the start has no tail before it; ease it in over 1 ms.
    ramp = int(0.001 * RATE)
    x[:ramp] *= np.linspace(0, 1, ramp)[:, None]
    # Master: gentle soft clip, then a fixed level.
    x = np.tanh(1.3 * x / np.max(np.abs(x))) / np.tanh(1.3)
    x *= 10 ** (-1.5 / 20)
    return x


def main(wav_path):
    x = render()
    write_wav(wav_path, x[:LOOP - CUT], channels=2)
    # Also the full loop for the check after encoding.
    np.save(wav_path + ".loop.npy", (x * 32767).astype(np.float32))


if __name__ == "__main__":
    main(sys.argv[1])
