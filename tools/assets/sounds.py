"""Generates the nine built-in sounds as mono PCM WAV files in assets/.

Run with Debian's /usr/bin/python3 (python3-numpy):

    python3 tools/assets/sounds.py            # writes assets/*.wav, checks and measures them
    python3 tools/assets/sounds.py --preview /tmp/vorn_sounds.wav
                                              # also writes all nine in a row, for listening

Everything is synthesised from fixed seeds, so two runs give identical bytes.

The sounds play often and pile up during hours of watching, so they are made to be easy
on the ear: short raised-cosine fades at both ends (no clicks), a DC blocker, peaks at
-3 dBFS, a gentle saturation instead of hard clipping, band-limited oscillators (no
aliasing whine at these low rates), and no energy near the top of the band. The laser,
which can fire every third frame, is a short soft zap whose file is mostly silence.
8-bit files get triangular dither that follows the sound's envelope, so decays stay smooth
and the silence after them stays exactly silent.
"""
from __future__ import annotations

import argparse
import os
import sys
import wave

import numpy as np

ASSET_DIR = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))

PEAK_DBFS = -3.0

# item, file name, rate, bits, length in seconds, seed
SOUNDS = [
    (0, "_bip.wav", 11025, 16, 1.10, 100),
    (1, "Heal.wav", 11025, 16, 3.02, 101),
    (2, "Arc_elec.wav", 11025, 16, 2.46, 102),
    (3, "Bldexpl1.wav", 11025, 8, 3.16, 103),
    (4, "fragment_hit.wav", 11025, 8, 1.00, 104),
    (5, "Herobrk.wav", 11025, 8, 0.76, 105),
    (6, "Sawdown.wav", 11025, 8, 1.35, 106),
    (7, "Sawup.wav", 22050, 8, 0.89, 107),
    (8, "Stunned.wav", 22050, 16, 1.92, 108),
]


# ---------------------------------------------------------------- building blocks

def times(n: int, rate: int) -> np.ndarray:
    return np.arange(n) / rate


def fade(x: np.ndarray, rate: int, fade_in: float, fade_out: float) -> np.ndarray:
    """Raised-cosine fades at both ends, in seconds."""
    y = x.copy()
    n_in = max(1, int(fade_in * rate))
    n_out = max(1, int(fade_out * rate))
    y[:n_in] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(n_in) / n_in)
    y[-n_out:] *= 0.5 + 0.5 * np.cos(np.pi * (np.arange(n_out) + 1) / n_out)
    return y


def place(n: int, at: int, piece: np.ndarray) -> np.ndarray:
    """A length-n signal with `piece` starting at sample `at` (cut at the end)."""
    out = np.zeros(n)
    end = min(n, at + len(piece))
    if at < n:
        out[at:end] = piece[: end - at]
    return out


def phase_of(freq: np.ndarray, rate: int) -> np.ndarray:
    """Running phase (radians) of an oscillator whose frequency follows `freq`."""
    return 2 * np.pi * np.cumsum(freq) / rate


def band_limited_saw(freq: np.ndarray, rate: int, brightness: float = 1.0,
                     top: float = 5000.0) -> np.ndarray:
    """A sawtooth made of its harmonics, each faded out smoothly before it would alias
    or pass `top` Hz.

    `brightness` below 1 tilts the harmonics down (a softer, rounder saw).
    """
    ph = phase_of(freq, rate)
    limit = min(0.42 * rate, top)
    out = np.zeros_like(freq)
    k = 1
    while k * freq.min() < limit:
        weight = np.clip((limit - k * freq) / (0.15 * limit), 0.0, 1.0)
        out += weight * np.sin(k * ph) / (k ** (1.0 + (1.0 - brightness)))
        k += 1
    return out


def one_pole_lowpass(x: np.ndarray, rate: int, cutoff) -> np.ndarray:
    """One-pole low-pass; `cutoff` is a number or a per-sample array (Hz)."""
    cut = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    a = 1.0 - np.exp(-2 * np.pi * cut / rate)
    y = np.empty_like(x)
    s = 0.0
    for i in range(len(x)):
        s += a[i] * (x[i] - s)
        y[i] = s
    return y


def svf(x: np.ndarray, rate: int, cutoff, q: float, mode: str) -> np.ndarray:
    """State-variable filter (low, band or high) with a per-sample cutoff."""
    cut = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    f = 2 * np.sin(np.pi * np.minimum(cut, rate / 6.5) / rate)
    damp = 1.0 / q
    low = band = 0.0
    y = np.empty_like(x)
    for i in range(len(x)):
        high = x[i] - low - damp * band
        band += f[i] * high
        low += f[i] * band
        y[i] = low if mode == "low" else band if mode == "band" else high
    return y


def dc_block(x: np.ndarray, rate: int, cutoff: float = 25.0) -> np.ndarray:
    return x - one_pole_lowpass(x, rate, cutoff)


def normalise(x: np.ndarray, peak_dbfs: float = PEAK_DBFS) -> np.ndarray:
    return x * (10 ** (peak_dbfs / 20) / np.max(np.abs(x)))


def saturate(x: np.ndarray, drive: float) -> np.ndarray:
    """Gentle tape-like saturation: dense and punchy, never a hard edge."""
    return np.tanh(drive * x) / np.tanh(drive)


def decay(t: np.ndarray, tau: float) -> np.ndarray:
    return np.exp(-t / tau)


def attack(t: np.ndarray, seconds: float) -> np.ndarray:
    return np.clip(t / seconds, 0.0, 1.0)


def brown_noise(rng: np.random.Generator, n: int) -> np.ndarray:
    x = np.cumsum(rng.standard_normal(n))
    x -= np.linspace(x[0], x[-1], n)  # no drift from end to end
    return x / np.max(np.abs(x))


# ---------------------------------------------------------------- the nine sounds

def laser_bip(rate: int, n: int, rng: np.random.Generator) -> np.ndarray:
    """A soft zap: a sine with a little second harmonic, its pitch dropping fast from
    about 1.5 kHz to 350 Hz in 0.18 s, plus two faint echoes; the rest is silence."""
    length = int(0.18 * rate)
    t = times(length, rate)
    freq = 350 + 1150 * np.exp(-t / 0.045)
    ph = phase_of(freq, rate)
    tone = np.sin(ph) + 0.25 * np.sin(2 * ph + 0.5) + 0.08 * np.sin(3 * ph)
    env = attack(t, 0.003) * decay(t, 0.05)
    zap = fade(tone * env, rate, 0.003, 0.02)
    zap = one_pole_lowpass(zap, rate, 3200.0)
    out = place(n, 0, zap)
    out += 0.22 * place(n, int(0.085 * rate), one_pole_lowpass(zap, rate, 1500.0))
    out += 0.08 * place(n, int(0.17 * rate), one_pole_lowpass(zap, rate, 900.0))
    return dc_block(out, rate)


def heal_chime(rate: int, n: int, rng: np.random.Generator) -> np.ndarray:
    """A rising arpeggio of soft bells on a major pentatonic, with a shimmering chorus."""
    t_all = times(n, rate)
    out = np.zeros(n)
    notes = [523.25, 587.33, 659.26, 783.99, 880.00, 1046.50, 1174.66, 1318.51]
    # Bell-like partials (ratio, level, decay): the inharmonic ones fade first.
    partials = [(1.0, 1.0, 0.9), (2.0, 0.35, 0.5), (2.76, 0.18, 0.3), (4.07, 0.08, 0.15)]
    for i, f0 in enumerate(notes):
        start = int((0.02 + 0.16 * i) * rate)
        t = t_all[: n - start]
        level = 0.75 + 0.25 * i / (len(notes) - 1)
        note = np.zeros_like(t)
        for ratio, amp, tau in partials:
            f = f0 * ratio
            if f > 0.4 * rate:
                continue
            for detune in (-1.3, 1.3):  # two slightly detuned copies beat: the shimmer
                note += amp * np.sin(2 * np.pi * (f + detune * ratio) * t + rng.uniform(0, 2 * np.pi))
        env = attack(t, 0.004) * decay(t, 0.55 + 0.05 * i)
        out += place(n, start, level * note * env)
    # A soft sustained shimmer that swells under the arpeggio and lingers.
    shimmer = np.zeros(n)
    for f in (1046.50, 1318.51, 1567.98):
        shimmer += np.sin(2 * np.pi * f * t_all) * (0.5 + 0.5 * np.sin(2 * np.pi * 5.5 * t_all + f))
    swell = np.clip(t_all / 1.2, 0, 1) * decay(np.maximum(t_all - 1.2, 0), 0.6)
    out += 0.12 * shimmer * swell
    out = fade(out, rate, 0.004, 0.35)
    return dc_block(out, rate)


def electric_arc(rate: int, n: int, rng: np.random.Generator) -> np.ndarray:
    """A buzzing arc: 100 Hz mains hum rich in harmonics, flickering, with spark bursts."""
    t = times(n, rate)
    # Buzz: odd-heavy harmonics of 100 Hz, gently rolled off, slightly wandering pitch.
    wander = 100 * (1 + 0.004 * np.sin(2 * np.pi * 0.7 * t))
    ph = phase_of(wander, rate)
    buzz = np.zeros(n)
    for k in range(1, 30):
        if 100 * k > 0.38 * rate:
            break
        level = (1.0 if k % 2 else 0.55) / k ** 0.9
        buzz += level * np.sin(k * ph + rng.uniform(0, 2 * np.pi))
    buzz = svf(buzz, rate, 1800.0, 0.8, "low")
    # Flicker: the arc's strength jumps around at a few tens of hertz.
    steps = rng.uniform(0.45, 1.0, size=int(2.46 * 40) + 2)
    flicker = one_pole_lowpass(np.repeat(steps, int(np.ceil(n / len(steps))))[:n], rate, 60.0)
    # Sparks: short bursts of band-passed noise at random moments, some in quick clusters.
    sparks = np.zeros(n)
    when = 0.02
    while when < 2.3:
        length = int(rng.uniform(0.004, 0.03) * rate)
        burst = rng.standard_normal(length) * decay(times(length, rate), rng.uniform(0.003, 0.012))
        burst = fade(burst, rate, 0.0008, 0.002)
        sparks += rng.uniform(0.4, 1.0) * place(n, int(when * rate), burst)
        when += rng.exponential(0.06)
    sparks = svf(sparks, rate, 2000.0, 1.2, "band") + 0.4 * svf(sparks, rate, 700.0, 1.0, "band")
    out = 0.6 * buzz * flicker / np.max(np.abs(buzz)) + 0.6 * sparks / np.max(np.abs(sparks))
    out = saturate(out, 1.5)
    env = attack(t, 0.03) * np.clip((2.46 - t) / 0.5, 0, 1)
    out = fade(out * env, rate, 0.01, 0.05)
    return dc_block(out, rate)


def explosion(rate: int, n: int, rng: np.random.Generator, *, size: float) -> np.ndarray:
    """An explosion; `size` 1 is the big one, smaller values shorter and brighter.

    A short bright crack, a body of noise whose low-pass closes as it decays, a sub-bass
    thump falling in pitch, and a few debris crackles; saturated a little for punch.
    """
    t = times(n, rate)
    body_tau = 0.12 + 0.55 * size
    noise = rng.standard_normal(n)
    rumble = brown_noise(rng, n)
    cutoff = 200 + (1700 - 500 * size) * np.exp(-t / (0.06 + 0.2 * size))
    body = svf(noise, rate, cutoff, 0.7, "low")
    body = body / np.max(np.abs(body))
    low = svf(rumble, rate, 180 + 60 * (1 - size), 0.9, "low")
    low = low / np.max(np.abs(low))
    body_env = attack(t, 0.004) * (0.75 * decay(t, body_tau) + 0.25 * decay(t, 2.2 * body_tau))
    # The rumble swells a little after the blast and lasts longest.
    low_env = attack(t, 0.03) * decay(t, body_tau * 1.6)
    thump_freq = (40 + 25 * (1 - size)) + 45 * np.exp(-t / 0.08)
    thump = np.sin(phase_of(thump_freq, rate)) * attack(t, 0.002) * decay(t, 0.09 + 0.12 * size)
    crack_len = int(0.025 * rate)
    crack = rng.standard_normal(crack_len) * decay(times(crack_len, rate), 0.006)
    crack = svf(fade(crack, rate, 0.0005, 0.004), rate, 1600.0, 0.9, "band")
    crack = place(n, 0, crack / np.max(np.abs(crack)))
    debris = np.zeros(n)
    when = 0.05
    while when < 0.35 + 0.9 * size:
        length = int(0.008 * rate)
        bit = rng.standard_normal(length) * decay(times(length, rate), 0.002)
        debris += rng.uniform(0.2, 1.0) * decay(np.array([when]), 0.3 + 0.4 * size)[0] * place(
            n, int(when * rate), fade(bit, rate, 0.0005, 0.002))
        when += rng.exponential(0.035)
    debris = svf(debris, rate, 1400.0, 1.5, "band")
    if np.max(np.abs(debris)) > 0:
        debris /= np.max(np.abs(debris))
    out = (0.85 * body * body_env + 0.8 * low * low_env + (0.55 + 0.25 * size) * thump
           + 0.35 * crack + 0.2 * debris * decay(t, 0.5))
    out = saturate(out / np.max(np.abs(out)), 2.0)
    out = fade(out, rate, 0.0015, min(0.4, 0.3 * n / rate))
    return dc_block(out, rate)


def big_explosion(rate, n, rng):
    return explosion(rate, n, rng, size=1.0)


def medium_explosion(rate, n, rng):
    return explosion(rate, n, rng, size=0.35)


def small_crack(rate: int, n: int, rng: np.random.Generator) -> np.ndarray:
    """A small break: a sharp but not piercing crack, a short crunchy body, a rattle."""
    t = times(n, rate)
    crack_len = int(0.03 * rate)
    crack = rng.standard_normal(crack_len) * decay(times(crack_len, rate), 0.007)
    crack = svf(fade(crack, rate, 0.0005, 0.004), rate, 1900.0, 1.1, "band")
    body = svf(rng.standard_normal(n), rate, 300 + 1700 * np.exp(-t / 0.05), 0.8, "low")
    body = body / np.max(np.abs(body)) * attack(t, 0.002) * decay(t, 0.09)
    knock = np.sin(phase_of(90 + 70 * np.exp(-t / 0.03), rate)) * attack(t, 0.001) * decay(t, 0.05)
    rattle = np.zeros(n)
    when = 0.04
    while when < 0.45:
        length = int(0.006 * rate)
        bit = rng.standard_normal(length) * decay(times(length, rate), 0.0015)
        rattle += np.exp(-when / 0.15) * rng.uniform(0.3, 1.0) * place(
            n, int(when * rate), fade(bit, rate, 0.0005, 0.0015))
        when += rng.exponential(0.03)
    rattle = svf(rattle, rate, 1500.0, 2.0, "band")
    out = (0.8 * place(n, 0, crack / np.max(np.abs(crack))) + 0.7 * body + 0.5 * knock
           + 0.35 * rattle / np.max(np.abs(rattle)))
    out = saturate(out / np.max(np.abs(out)), 1.8)
    out = fade(out, rate, 0.001, 0.15)
    return dc_block(out, rate)


def saw_sweep(rate: int, n: int, f_start: float, f_end: float) -> np.ndarray:
    """A band-limited saw gliding exponentially between two pitches, slightly chorused
    and low-passed so it sounds like a power-up tone rather than a buzzer."""
    t = times(n, rate)
    span = n / rate
    sweep_time = span * 0.92
    u = np.clip(t / sweep_time, 0, 1)
    freq = f_start * (f_end / f_start) ** u
    saw = 0.6 * band_limited_saw(freq, rate, 0.85) + 0.4 * band_limited_saw(freq * 1.006, rate, 0.85)
    # The filter follows the pitch, so the tone's colour stays the same along the sweep.
    saw = one_pole_lowpass(saw, rate, np.minimum(freq * 4.0, 3500.0))
    env = attack(t, 0.012) * np.clip((span - t) / 0.18, 0, 1) ** 1.5
    return dc_block(fade(saw * env, rate, 0.006, 0.03), rate)


def saw_down(rate, n, rng):
    return saw_sweep(rate, n, 620.0, 140.0)


def saw_up(rate, n, rng):
    return saw_sweep(rate, n, 150.0, 720.0)


def stunned(rate: int, n: int, rng: np.random.Generator) -> np.ndarray:
    """The ship's end: a metallic crash, then a wobbling, ringing tone that dies away."""
    t = times(n, rate)
    crash = explosion(rate, n, rng, size=0.45)
    # Metal: inharmonic partials with their own short decays.
    metal = np.zeros(n)
    for f, amp, tau in [(211.0, 1.0, 0.5), (347.0, 0.7, 0.35), (529.0, 0.5, 0.3),
                        (811.0, 0.35, 0.2), (1237.0, 0.2, 0.12), (1913.0, 0.1, 0.08)]:
        metal += amp * np.sin(2 * np.pi * f * t + rng.uniform(0, 2 * np.pi)) * decay(t, tau)
    metal *= attack(t, 0.002)
    # Ringing: a pair of tones whose pitch wobbles ever slower, and a tremolo that beats.
    wobble_rate = 7.0 * np.exp(-t / 1.5) + 2.0
    wobble = np.sin(phase_of(wobble_rate, rate))
    ring_freq = 660 * (1 + 0.035 * wobble) * (1 - 0.12 * t / 1.92)
    ring_ph = phase_of(ring_freq, rate)
    ring = np.sin(ring_ph) + 0.3 * np.sin(2 * ring_ph) + 0.5 * np.sin(1.5 * ring_ph)
    ring *= (0.75 + 0.25 * np.sin(phase_of(wobble_rate * 1.5, rate)))
    ring_env = np.clip((t - 0.05) / 0.25, 0, 1) * decay(np.maximum(t - 0.3, 0), 0.7)
    out = 0.8 * crash + 0.35 * metal / np.max(np.abs(metal)) + 0.3 * ring * ring_env / np.max(np.abs(ring))
    out = saturate(out / np.max(np.abs(out)), 1.6)
    out = fade(out, rate, 0.0015, 0.3)
    return dc_block(out, rate)


MAKERS = [laser_bip, heal_chime, electric_arc, big_explosion, medium_explosion, small_crack,
          saw_down, saw_up, stunned]


# ---------------------------------------------------------------- files

def quantise(x: np.ndarray, rate: int, bits: int, rng: np.random.Generator) -> bytes:
    if bits == 16:
        return np.round(x * 32767).astype("<i2").tobytes()
    # 8 bits: triangular dither scaled by the sound's own envelope, so decays fade into
    # smooth noise instead of gritty steps, and true silence stays exactly 128. The
    # envelope is smoothed both ways so the dither is already there at an attack.
    smooth = one_pole_lowpass(np.abs(x), rate, 30.0)
    env = np.maximum(smooth, one_pole_lowpass(np.abs(x)[::-1], rate, 30.0)[::-1])
    amount = np.clip(env / 0.02, 0.0, 1.0)
    dither = (rng.uniform(-0.5, 0.5, len(x)) + rng.uniform(-0.5, 0.5, len(x))) * amount
    q = np.round(x * 127 + dither)
    return (np.clip(q, -127, 127) + 128).astype(np.uint8).tobytes()


def write_wav(path: str, rate: int, bits: int, frames: bytes) -> None:
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        w.writeframes(frames)


def read_wav(path: str) -> tuple[int, int, int, np.ndarray]:
    """Returns rate, bits, channels and the samples scaled to -1 ... 1."""
    with wave.open(path, "rb") as w:
        rate, width, channels = w.getframerate(), w.getsampwidth(), w.getnchannels()
        raw = w.readframes(w.getnframes())
    if width == 1:
        x = (np.frombuffer(raw, dtype=np.uint8).astype(np.float64) - 128) / 128
    else:
        x = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768
    return rate, width * 8, channels, x


def synthesise(item: int) -> np.ndarray:
    _, _, rate, _, seconds, seed = SOUNDS[item]
    n = int(round(seconds * rate))
    x = MAKERS[item](rate, n, np.random.default_rng(seed))
    assert len(x) == n
    x = normalise(x)
    x[0] = 0.0
    x[-1] = 0.0
    return x


def build() -> list[str]:
    """Writes the nine sounds into assets/ and returns their paths in item order."""
    os.makedirs(ASSET_DIR, exist_ok=True)
    paths = []
    for item, name, rate, bits, _, seed in SOUNDS:
        x = synthesise(item)
        path = os.path.join(ASSET_DIR, name)
        write_wav(path, rate, bits, quantise(x, rate, bits, np.random.default_rng(seed + 1000)))
        paths.append(path)
    return paths


def check(paths: list[str]) -> list[str]:
    """Problems with the written files: format, length (within 2 %), level, ends."""
    problems = []
    for (item, name, rate, bits, seconds, _), path in zip(SOUNDS, paths):
        r, b, ch, x = read_wav(path)
        if (r, b, ch) != (rate, bits, 1):
            problems.append(f"{name}: {r} Hz {b}-bit {ch} channels, want {rate} Hz {bits}-bit mono")
        length = len(x) / r
        if abs(length - seconds) > 0.02 * seconds:
            problems.append(f"{name}: {length:.3f} s, want {seconds:.2f} s")
        peak = 20 * np.log10(np.max(np.abs(x)))
        if not -4.0 <= peak <= -2.0:
            problems.append(f"{name}: peak {peak:.1f} dBFS, want about {PEAK_DBFS} dBFS")
        if max(abs(x[0]), abs(x[-1])) > 1 / 64:
            problems.append(f"{name}: does not start and end at silence")
    return problems


def measure(path: str) -> str:
    rate, bits, _, x = read_wav(path)
    peak = 20 * np.log10(np.max(np.abs(x)))
    rms = 20 * np.log10(np.sqrt(np.mean(x ** 2)))
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x))))
    freqs = np.fft.rfftfreq(len(x), 1 / rate)
    centroid = np.sum(freqs * spectrum) / np.sum(spectrum)
    high = np.sum(spectrum[freqs > 4000] ** 2) / np.sum(spectrum ** 2)
    low = np.sum(spectrum[freqs < 500] ** 2) / np.sum(spectrum ** 2)
    loud = np.nonzero(np.abs(x) > 10 ** (-40 / 20))[0]  # where it is above -40 dBFS
    audible = (loud[-1] - loud[0] + 1) / rate if len(loud) else 0.0
    return (f"{os.path.basename(path):18s} {rate:5d} Hz {bits:2d}-bit {len(x) / rate:5.2f} s  "
            f"peak {peak:5.1f} dBFS  rms {rms:6.1f} dBFS  centroid {centroid:6.0f} Hz  "
            f"energy <500 Hz {100 * low:3.0f} %, >4 kHz {100 * high:4.1f} %  "
            f"above -40 dB for {audible:4.2f} s")


def preview(paths: list[str], out: str, gap: float = 0.4) -> None:
    """All nine sounds in a row at 22050 Hz, 16-bit, for listening or a spectrogram."""
    rate = 22050
    parts = []
    for path in paths:
        r, _, _, x = read_wav(path)
        t_new = np.arange(int(len(x) * rate / r)) / rate
        parts.append(np.interp(t_new, np.arange(len(x)) / r, x))
        parts.append(np.zeros(int(gap * rate)))
    y = np.concatenate(parts)
    write_wav(out, rate, 16, np.round(np.clip(y, -1, 1) * 32767).astype("<i2").tobytes())


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="WAV", help="also write all nine in a row here")
    args = parser.parse_args()
    paths = build()
    for path in paths:
        print(measure(path))
    if args.preview:
        preview(paths, args.preview)
        print("preview:", args.preview)
    problems = check(paths)
    for p in problems:
        print("PROBLEM:", p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
