"""A small synthesizer toolkit for the game's sounds: oscillators,
envelopes, FFT filters, reverb and 16-bit WAV output."""

import os
import wave

import numpy as np

RATE = 44100
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
OUT = os.path.join(ROOT, "Resource", "sfx")


def t_axis(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def exp_env(n, attack, decay):
    """Fast linear attack then exponential decay (time constant in seconds)."""
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay)


def adsr(n, attack, release, sustain_seconds):
    t = np.arange(n) / RATE
    env = np.clip(t / max(attack, 1e-4), 0, 1)
    rel = np.clip(1 - (t - sustain_seconds) / max(release, 1e-4), 0, 1)
    return env * np.where(t > sustain_seconds, rel, 1.0)


def band(signal, low, high, slope=1.0):
    """Band-pass with soft edges, done in the frequency domain."""
    n = len(signal)
    spectrum = np.fft.rfft(signal)
    f = np.fft.rfftfreq(n, 1 / RATE)
    gain = np.ones_like(f)
    if low > 0:
        gain *= 1 / (1 + (low / np.maximum(f, 1e-3)) ** (2 * slope))
    if high > 0:
        gain *= 1 / (1 + (f / high) ** (2 * slope))
    return np.fft.irfft(spectrum * gain, n)


def noise(n, rng):
    return rng.standard_normal(n)


def fade_ends(x, fade_in=0.002, fade_out=0.01):
    """Raised-cosine ramps so a sound starts and ends exactly at zero."""
    n_in = max(1, int(fade_in * RATE))
    n_out = max(1, int(fade_out * RATE))
    x = x.copy()
    x[:n_in] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, n_in))
    x[-n_out:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, n_out))
    x[-1] = 0.0
    x[0] = 0.0
    return x


def normalize(x, peak_db):
    peak = np.max(np.abs(x))
    return x * (10 ** (peak_db / 20) / peak) if peak > 0 else x


def reverb_ir(seconds, rng, brightness=4000.0):
    n = int(seconds * RATE)
    ir = noise(n, rng) * np.exp(-np.arange(n) / RATE / (seconds / 6.0))
    ir = band(ir, 200, brightness)
    ir[: int(0.012 * RATE)] = 0  # a short pre-delay
    return ir / np.sqrt(np.sum(ir ** 2))


def convolve(x, ir):
    n = len(x) + len(ir) - 1
    size = 1 << (n - 1).bit_length()
    return np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)[:n]


def write_wav(path, x, channels=1):
    """Writes 16-bit PCM at 44.1 kHz; x is (n,) mono or (n, 2) stereo."""
    data = np.clip(np.round(x * 32767), -32767, 32767).astype("<i2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())
