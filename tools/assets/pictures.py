#!/usr/bin/python3
"""Generates the three 3-3-2 pictures of the scene: the ship-birth strip, the background
star field and the title picture.

    /usr/bin/python3 tools/assets/pictures.py

writes assets/birth_strip.bmp (230 x 2295), assets/background.bmp (800 x 600) and
assets/title.bmp (480 x 240), then reads them back and checks size, format, palette and
the black transparency corners.

Everything is rendered in floating point RGB (0..255, values above 255 are highlights that
the tone curve rolls off) and only quantised at the end. Randomness comes from fixed
seeds, so the output depends only on the inputs: when assets/main_sheet.bmp exists, its
ship cell 0 is pasted into the birth strip and the title so the ship looks the same in
every picture; otherwise a ship of our own is drawn.
"""
from __future__ import annotations

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import ASSET_DIR, B_LEVELS, RG_LEVELS, palette_332, save_bmp8, to_332  # noqa: E402
import sheet_layout  # noqa: E402

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
MAIN_SHEET = os.path.join(ASSET_DIR, "main_sheet.bmp")
# The main sheet's transparent colour; everything else in a cell is the sprite.
SHEET_KEY = (1, 1, 1)

# The sizes come from the game's own layout headers (see sheet_layout.py).
LAYOUT = sheet_layout.read()
BG_W, BG_H = LAYOUT["FieldWidth"], LAYOUT["FieldHeight"]  # the backdrop fills the playfield
CELL_W, CELL_H, BIRTH_FRAMES = (LAYOUT["BirthCells"].width, LAYOUT["BirthCells"].height,
                                LAYOUT["BirthCells"].count)
TITLE_W, TITLE_H = LAYOUT["TitleWidth"], LAYOUT["TitleHeight"]


# ----------------------------------------------------------------------------------------
# Small image toolbox (numpy only; no scipy on the build machine)
# ----------------------------------------------------------------------------------------

def _box1d(a: np.ndarray, r: int, axis: int) -> np.ndarray:
    """Running mean of width 2r+1 along one axis, zero outside."""
    if r <= 0:
        return a
    a = np.moveaxis(a, axis, 0)
    n = a.shape[0]
    pad = np.zeros((r + 1,) + a.shape[1:])
    c = np.cumsum(np.concatenate([pad, a, pad[:r]], axis=0), axis=0)
    out = (c[2 * r + 1:2 * r + 1 + n] - c[:n]) / (2 * r + 1)
    return np.moveaxis(out, 0, axis)


def blur(a: np.ndarray, sigma: float) -> np.ndarray:
    """Gaussian-like blur: three box passes per axis (close enough for glows)."""
    if sigma <= 0.3:
        return a.astype(np.float64)
    # three boxes of width w have variance 3 (w^2 - 1) / 12 = sigma^2
    r = max(1, int(round((math.sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)))
    out = a.astype(np.float64)
    for axis in (0, 1):
        for _ in range(3):
            out = _box1d(out, r, axis)
    return out


def value_noise(h: int, w: int, cells: float, rng: np.random.Generator) -> np.ndarray:
    """Smooth noise in [0, 1]: a random grid of about `cells` cells across, bicubic-upscaled."""
    gw = max(2, int(round(cells)) + 3)
    gh = max(2, int(round(cells * h / w)) + 3)
    grid = rng.random((gh, gw)).astype(np.float32)
    img = Image.fromarray(grid, mode="F")
    # sample the inner part of the grid so the borders don't clamp
    big = img.resize((w, h), Image.BICUBIC, box=(1, 1, gw - 2, gh - 2))
    return np.clip(np.asarray(big, dtype=np.float64), 0.0, 1.0)


def fbm(h: int, w: int, cells: float, octaves: int, rng: np.random.Generator,
        gain: float = 0.5) -> np.ndarray:
    total = np.zeros((h, w))
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        total += amp * value_noise(h, w, cells, rng)
        norm += amp
        amp *= gain
        cells *= 2.0
    return total / norm


def smoothstep(e0: float, e1: float, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def tone(rgb: np.ndarray, knee: float = 200.0) -> np.ndarray:
    """Linear up to `knee`, then rolls off smoothly towards 255 instead of clipping hard
    (bright glows keep their hue instead of all turning into flat white blobs)."""
    x = np.maximum(rgb, 0.0)
    span = 255.0 - knee
    over = np.maximum(x - knee, 0.0)
    return np.where(x <= knee, x, knee + span * (1.0 - np.exp(-over / span)))


def over(dst: np.ndarray, src: np.ndarray, alpha: np.ndarray) -> np.ndarray:
    return dst * (1.0 - alpha[..., None]) + src * alpha[..., None]


def colour(c) -> np.ndarray:
    return np.array(c, dtype=np.float64)


def supersample_mask(w: int, h: int, scale: int, draw_fn) -> np.ndarray:
    """Draws with PIL on a `scale`-times larger greyscale canvas and box-filters it down:
    anti-aliased coverage in [0, 1]."""
    img = Image.new("L", (w * scale, h * scale), 0)
    draw_fn(ImageDraw.Draw(img), scale)
    a = np.asarray(img, dtype=np.float64) / 255.0
    return a.reshape(h, scale, w, scale).mean(axis=(1, 3))


# ----------------------------------------------------------------------------------------
# Quantisation to the 3-3-2 palette
# ----------------------------------------------------------------------------------------

def _nearest_level(v: np.ndarray, levels: np.ndarray) -> np.ndarray:
    mids = (levels[1:] + levels[:-1]) / 2.0
    return np.searchsorted(mids, v)


def diffuse_332(rgb: np.ndarray, floor: float = 0.0) -> np.ndarray:
    """Floyd-Steinberg error diffusion to the 3-3-2 palette.

    The palette is the product of independent red, green and blue level sets, so each
    channel can be diffused on its own. Pixel (y, x) only receives error from pixels
    with a smaller x + 2y, so all pixels on one such anti-diagonal are processed together
    (a few thousand vectorised steps instead of a Python loop per pixel); the result is
    exactly that of the usual raster-order scan.

    Channel values below `floor` are treated as black before diffusing, so the darkest
    haze doesn't turn into a sprinkle of single dots over the whole picture.
    """
    h, w, _ = rgb.shape
    src = np.clip(rgb.astype(np.float64), 0.0, 255.0)
    src[src < floor] = 0.0
    buf = np.zeros((h + 1, w + 2, 3))
    buf[:h, 1:w + 1] = src
    out = np.zeros((h, w, 3), dtype=np.int64)
    lv = [np.array(RG_LEVELS, float), np.array(RG_LEVELS, float), np.array(B_LEVELS, float)]
    ys = np.arange(h)
    for t in range(w + 2 * (h - 1)):
        xs = t - 2 * ys
        ok = (xs >= 0) & (xs < w)
        y = ys[ok]
        x = xs[ok]
        v = np.clip(buf[y, x + 1], 0.0, 255.0)
        q = np.empty_like(v)
        for c in range(3):
            k = _nearest_level(v[:, c], lv[c])
            out[y, x, c] = k
            q[:, c] = lv[c][k]
        err = v - q
        buf[y, x + 2] += err * (7.0 / 16.0)
        buf[y + 1, x] += err * (3.0 / 16.0)
        buf[y + 1, x + 1] += err * (5.0 / 16.0)
        buf[y + 1, x + 2] += err * (1.0 / 16.0)
    idx = (out[..., 0] << 5) | (out[..., 1] << 2) | out[..., 2]
    return idx.astype(np.uint8)


# The darkest non-black entries, used where a sprite pixel must not turn transparent.
_DARK_ENTRIES = [1, 4, 5, 32, 33, 36, 37]


def fill_holes(idx: np.ndarray, rgb: np.ndarray, solid: np.ndarray) -> np.ndarray:
    """Black (index 0) is the transparent colour of the birth strip and the title: a very
    dark pixel inside a sprite would become a hole. Such pixels get the darkest palette
    entry of their hue instead."""
    idx = idx.copy()
    holes = solid & (idx == 0)
    if not holes.any():
        return idx
    pal = np.array(palette_332(), dtype=np.float64)
    cand = pal[_DARK_ENTRIES]
    c = rgb[holes].astype(np.float64)
    peak = np.maximum(c.max(axis=1, keepdims=True), 1e-6)
    hue = np.where(peak > 0.5, c / peak * 48.0, 40.0)
    d = ((hue[:, None, :] - cand[None, :, :]) ** 2).sum(axis=2)
    idx[holes] = np.array(_DARK_ENTRIES, dtype=np.uint8)[d.argmin(axis=1)]
    return idx


# ----------------------------------------------------------------------------------------
# The ship, seen from above, pointing up, 64 x 64
# ----------------------------------------------------------------------------------------

def load_sheet_ship() -> tuple[np.ndarray, np.ndarray] | None:
    """Ship cell 0 of the main sheet as (rgb, alpha), or None if there is no usable sheet."""
    if not os.path.exists(MAIN_SHEET):
        return None
    try:
        with Image.open(MAIN_SHEET) as im:
            ship = LAYOUT["ShipCells"].cell(0)
            if im.size[0] < ship[2] or im.size[1] < ship[3]:
                return None
            cell = np.asarray(im.convert("RGB").crop(ship), dtype=np.float64)
    except OSError:
        return None
    alpha = np.any(cell != np.array(SHEET_KEY, dtype=np.float64), axis=2).astype(np.float64)
    if alpha.sum() < 50:  # an empty or placeholder cell: draw our own
        return None
    return cell, alpha


def draw_own_ship() -> tuple[np.ndarray, np.ndarray]:
    """A sleek fighter drawn at 4x and shaded from a soft height field: swept wings, a
    long nose, a glass canopy, twin engines, red wing tips."""
    S = 4
    N = 64 * S

    def P(pts):
        return [(x * S, y * S) for x, y in pts]

    def mirror(pts):
        return [(64 - x, y) for x, y in pts]

    def layer(fn):
        img = Image.new("L", (N, N), 0)
        fn(ImageDraw.Draw(img))
        return np.asarray(img, dtype=np.float64) / 255.0

    body_pts = [(32, 2), (34.2, 8), (36, 16), (37.2, 26), (38, 36), (37.6, 48), (36.5, 56),
                (27.5, 56), (26.4, 48), (26, 36), (26.8, 26), (28, 16), (29.8, 8)]
    wing_r = [(36.5, 24), (47, 36), (58.5, 46), (59, 52), (52, 52.5), (37.5, 47)]
    canard_r = [(35.5, 15), (41.5, 21.5), (41.5, 24), (36.5, 22)]
    fin_r = [(55.5, 38.5), (59.5, 43), (60, 53), (57, 53)]
    eng_r = [(33.2, 44), (38.4, 44), (38.4, 58.5), (33.2, 58.5)]

    body = layer(lambda d: d.polygon(P(body_pts), fill=255))
    wings = layer(lambda d: (d.polygon(P(wing_r), fill=255), d.polygon(P(mirror(wing_r)), fill=255),
                             d.polygon(P(canard_r), fill=255),
                             d.polygon(P(mirror(canard_r)), fill=255)))
    fins = layer(lambda d: (d.polygon(P(fin_r), fill=255), d.polygon(P(mirror(fin_r)), fill=255)))
    engines = layer(lambda d: (d.rounded_rectangle(P(eng_r[0:1] + eng_r[2:3]), 3 * S, fill=255),
                               d.rounded_rectangle(P(mirror(eng_r)[1:2] + mirror(eng_r)[3:4]),
                                                   3 * S, fill=255)))
    canopy = layer(lambda d: d.ellipse(P([(29.6, 12), (34.4, 28)]), fill=255))
    nozzles = layer(lambda d: (d.rectangle(P([(33.8, 56.5), (37.8, 59.5)]), fill=255),
                               d.rectangle(P([(26.2, 56.5), (30.2, 59.5)]), fill=255)))
    stripe = layer(lambda d: (d.line(P([(38.5, 28), (57, 45.5)]), fill=255, width=int(1.6 * S)),
                              d.line(P([(25.5, 28), (7, 45.5)]), fill=255, width=int(1.6 * S))))
    panel = layer(lambda d: (d.line(P([(32, 29), (32, 54)]), fill=255, width=2),
                             d.line(P([(27, 38), (37, 38)]), fill=255, width=2),
                             d.line(P([(40, 40), (52, 48)]), fill=255, width=2),
                             d.line(P([(24, 40), (12, 48)]), fill=255, width=2)))

    hull = np.maximum.reduce([body, wings, fins, engines, nozzles])
    # height: a rounded fuselage and engines, flat thin wings, the canopy a bump
    height = (blur(body, 5.0 * S / 4) * 2.2 + blur(engines, 3.0) * 1.3 + blur(wings, 2.0) * 0.5
              + blur(fins, 2.0) * 0.5 + blur(canopy, 4.0) * 1.2)
    gy, gx = np.gradient(height)
    nz = np.full_like(height, 0.06)
    nrm = np.sqrt(gx * gx + gy * gy + nz * nz)
    nx, ny, nz = -gx / nrm, -gy / nrm, nz / nrm
    light = np.array([-0.45, -0.65, 0.62])
    light /= np.linalg.norm(light)
    lam = np.clip(nx * light[0] + ny * light[1] + nz * light[2], 0.0, 1.0)
    half = light + np.array([0.0, 0.0, 1.0])
    half /= np.linalg.norm(half)
    spec = np.clip(nx * half[0] + ny * half[1] + nz * half[2], 0.0, 1.0) ** 24

    base = np.zeros((N, N, 3))
    base[:] = colour((150, 162, 182))
    base = over(base, colour((96, 106, 128)), wings)
    base = over(base, colour((128, 140, 160)), engines)
    base = over(base, colour((200, 52, 40)), fins)
    base = over(base, colour((220, 86, 36)), stripe * wings)
    base = over(base, colour((70, 76, 92)), panel * hull * 0.7)
    base = over(base, colour((44, 44, 56)), nozzles)
    shade = (0.30 + 0.85 * lam)[..., None]
    rgb = base * shade + 150.0 * spec[..., None] * (1.0 - canopy[..., None])
    # the canopy: dark glass with a cyan gradient and a hot highlight
    yy, xx = np.mgrid[0:N, 0:N] / S
    glass = colour((20, 90, 150)) * (0.5 + 0.9 * np.clip((28 - yy) / 16, 0, 1))[..., None]
    glass = glass + 230.0 * (spec ** 0.5)[..., None] * np.array([0.7, 0.95, 1.0])
    rgb = over(rgb, glass, canopy)
    # engine glow inside the nozzles
    hot = nozzles * smoothstep(57.5, 59.5, yy)
    rgb = over(rgb, colour((120, 220, 255)), hot)

    a = hull.reshape(64, S, 64, S).mean(axis=(1, 3))
    c = (rgb * hull[..., None]).reshape(64, S, 64, S, 3).mean(axis=(1, 3))
    c = c / np.maximum(a, 1e-6)[..., None]
    return np.clip(c, 0, 255), a


def ship_sprite() -> tuple[np.ndarray, np.ndarray, bool]:
    """(rgb, alpha, from_sheet): the ship cell 0 of the main sheet if present, else ours."""
    got = load_sheet_ship()
    if got is not None:
        return got[0], got[1], True
    rgb, a = draw_own_ship()
    return rgb, a, False


def exhaust_points(alpha: np.ndarray) -> list[tuple[float, float]]:
    """Where the engines are: runs of opaque pixels in the ship's lowest rows."""
    rows = np.where(alpha.max(axis=1) > 0.5)[0]
    if len(rows) == 0:
        return []
    bottom = rows[-1]
    band = alpha[max(0, bottom - 2):bottom + 1].max(axis=0) > 0.5
    pts, x = [], 0
    while x < 64:
        if band[x]:
            s = x
            while x < 64 and band[x]:
                x += 1
            if x - s <= 16:
                pts.append(((s + x - 1) / 2.0, float(bottom)))
        x += 1
    if not pts:
        cols = np.where(band)[0]
        pts = [((cols[0] + cols[-1]) / 2.0, float(bottom))]
    return pts


def paste_ship(rgb: np.ndarray, solid: np.ndarray, ship: np.ndarray, alpha: np.ndarray,
               x0: int, y0: int, fade: float = 1.0) -> None:
    """Composites the 64 x 64 ship with its top-left corner at (x0, y0), in place."""
    reg = rgb[y0:y0 + 64, x0:x0 + 64]
    a = alpha * fade
    reg[:] = over(reg, ship, a)
    if fade >= 0.999:
        solid[y0:y0 + 64, x0:x0 + 64] |= alpha > 0.5


# ----------------------------------------------------------------------------------------
# Celestial bodies for the background
# ----------------------------------------------------------------------------------------

def star_colour(rng: np.random.Generator) -> np.ndarray:
    """A star tint from blue-white to orange, weighted towards white."""
    tints = [(170, 200, 255), (200, 220, 255), (255, 255, 255), (255, 244, 220),
             (255, 220, 170), (255, 180, 130), (255, 150, 120)]
    weights = np.array([0.10, 0.22, 0.30, 0.18, 0.10, 0.06, 0.04])
    return colour(tints[rng.choice(len(tints), p=weights / weights.sum())])


def add_glow_star(img: np.ndarray, x: float, y: float, tint: np.ndarray, power: float,
                  spikes: bool) -> None:
    """A bright star: a hot core, a soft halo and (optionally) four thin diffraction spikes."""
    h, w, _ = img.shape
    R = int(6 + 30 * power)
    x0, x1 = max(0, int(x) - R), min(w, int(x) + R + 1)
    y0, y1 = max(0, int(y) - R), min(h, int(y) + R + 1)
    yy, xx = np.mgrid[y0:y1, x0:x1]
    dx, dy = xx - x, yy - y
    d2 = dx * dx + dy * dy
    core = np.exp(-d2 / 0.55) * 260.0 * (0.6 + 0.4 * power)
    halo = (np.exp(-d2 / (2.0 + 10.0 * power)) * 55.0
            + np.exp(-np.sqrt(d2) / (2.5 + 3.0 * power)) * 18.0) * power
    val = core + halo
    if spikes:
        L = 8.0 + 26.0 * power
        thin = 0.5
        sp = (np.exp(-dy * dy / thin) * np.exp(-np.abs(dx) / (L / 3.0))
              + np.exp(-dx * dx / thin) * np.exp(-np.abs(dy) / (L / 3.0)))
        val = val + sp * 110.0 * power
    img[y0:y1, x0:x1] += val[..., None] * (tint / 255.0)


def spiral_galaxy(h: int, w: int, cx: float, cy: float, radius: float, tilt: float,
                  angle: float, arms: int, wind: float, rng: np.random.Generator,
                  core_tint=(255, 225, 170), arm_tint=(150, 175, 255)) -> np.ndarray:
    """A spiral galaxy seen at an angle: logarithmic arms with knots and dust, a warm bulge."""
    R = int(radius * 1.5) + 4
    out = np.zeros((h, w, 3))
    x0, x1 = max(0, int(cx) - R), min(w, int(cx) + R + 1)
    y0, y1 = max(0, int(cy) - R), min(h, int(cy) + R + 1)
    yy, xx = np.mgrid[y0:y1, x0:x1].astype(np.float64)
    dx, dy = xx - cx, yy - cy
    ca, sa = math.cos(angle), math.sin(angle)
    u = dx * ca + dy * sa
    v = (-dx * sa + dy * ca) / tilt          # undo the tilt: disc coordinates
    r = np.sqrt(u * u + v * v) / radius      # 1.0 at the nominal edge
    th = np.arctan2(v, u)
    phase = arms * (th - wind * np.log(r + 0.05))
    arm = (0.5 + 0.5 * np.cos(phase)) ** 2.5
    hh, ww = yy.shape
    texture = (value_noise(hh, ww, max(4.0, radius / 3.0), rng) * 0.6
               + value_noise(hh, ww, max(6.0, radius / 1.5), rng) * 0.4)
    knots = np.clip(texture - 0.55, 0.0, 1.0) * 3.0
    disc = np.exp(-r / 0.5) * smoothstep(1.3, 0.55, r)
    arms_l = disc * arm * (0.55 + 0.9 * texture)
    dust = 1.0 - 0.6 * disc * (0.5 + 0.5 * np.cos(phase + 1.1)) ** 6
    bulge = np.exp(-(r / 0.12) ** 2) * 1.6 + np.exp(-(r / 0.32) ** 2) * 0.35
    hazy = disc * 0.25
    light = (arms_l * 90.0 + hazy * 45.0)[..., None] * (colour(arm_tint) / 255.0)
    light += (bulge * 150.0)[..., None] * (colour(core_tint) / 255.0)
    light += (arms_l * knots * 60.0)[..., None] * (colour((200, 170, 255)) / 255.0)
    light *= dust[..., None]
    out[y0:y1, x0:x1] = light
    return out


def sphere(h: int, w: int, cx: float, cy: float, rad: float):
    """Per-pixel sphere geometry: inside-coverage (anti-aliased), unit normal, distance."""
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    dx, dy = (xx - cx) / rad, (yy - cy) / rad
    d = np.sqrt(dx * dx + dy * dy)
    cover = np.clip((1.0 - d) * rad + 0.5, 0.0, 1.0)
    nz = np.sqrt(np.clip(1.0 - dx * dx - dy * dy, 0.0, 1.0))
    return cover, dx, dy, nz, d


def planet(h: int, w: int, cx: float, cy: float, rad: float, light: np.ndarray,
           surface: np.ndarray, atmo: np.ndarray, atmo_strength: float):
    """Shades a planet whose surface colour map (h x w x 3, in sphere space) is given.

    Returns (rgb, coverage); the atmosphere glow outside the disc is part of rgb with
    coverage 0 there, so it is added, not blended."""
    cover, dx, dy, nz, d = sphere(h, w, cx, cy, rad)
    L = light / np.linalg.norm(light)
    atmo = atmo / 255.0
    lam = dx * L[0] + dy * L[1] + nz * L[2]
    # soft terminator, a little light scattered past it
    day = smoothstep(-0.12, 0.35, lam)
    shade = day * (0.25 + 0.75 * np.clip(lam, 0, 1)) + 0.015
    rgb = surface * shade[..., None]
    # atmosphere: brighter towards the limb on the lit side
    limb = np.clip(1.0 - nz, 0.0, 1.0) ** 2.2
    rim_in = limb * smoothstep(-0.25, 0.45, dx * L[0] + dy * L[1] + 0.3 * L[2])
    rgb += (rim_in * atmo_strength)[..., None] * atmo
    # a faint line of scattered light along the whole limb, so the night side reads too
    rgb += (np.clip(1.0 - nz, 0, 1) ** 6 * atmo_strength * 0.12)[..., None] * atmo
    # the glow outside the disc, on the lit side only
    out = np.clip(d - 1.0, 0.0, None) * rad
    side = smoothstep(-0.35, 0.55, (dx * L[0] + dy * L[1]) / np.maximum(d, 1e-6))
    halo = (np.exp(-out / 2.2) * 0.8 + np.exp(-out / 9.0) * 0.25) * side * (d > 1.0)
    outside = (halo * atmo_strength * 0.9)[..., None] * atmo * (1.0 - cover[..., None])
    rgb = rgb * cover[..., None] + outside
    return rgb, cover


# ----------------------------------------------------------------------------------------
# Image4: the background
# ----------------------------------------------------------------------------------------

# Light comes from a sun off the upper right of the field.
SUN = np.array([1.0, 0.05, -0.32])


def render_background() -> np.ndarray:
    h, w = BG_H, BG_W
    rng = np.random.default_rng(4004)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    sky = np.zeros((h, w, 3))

    # A band of the home galaxy crosses the field from the upper left to the lower
    # right; stars and nebula are denser along it.
    bx, by = np.array([800.0, 330.0]) / np.hypot(800.0, 330.0)
    across = (xx - 0.0) * (-by) + (yy - 140.0) * bx          # distance from the band's axis
    across += (fbm(h, w, 2.0, 3, rng) - 0.5) * 220.0           # ragged, not a ruled stripe
    band = np.exp(-(across / 135.0) ** 2)

    # Panel rows and the banner corner stay calm.
    calm = 0.12 + 0.88 * smoothstep(20.0, 140.0, yy)
    banner = 1.0 - smoothstep(0.0, 1.0, np.clip(1.0 - np.maximum(
        np.maximum(470.0 - xx, xx - 800.0) / 40.0, np.maximum(530.0 - yy, 0.0) / 40.0), 0, 1))
    quiet = calm * (0.35 + 0.65 * banner)

    # Nebula: violet and rose gas following the band, teal filaments, dark dust lanes.
    n1 = fbm(h, w, 3.0, 6, rng)
    n2 = fbm(h, w, 4.0, 6, rng)
    n3 = fbm(h, w, 7.0, 4, rng)
    ridge = 1.0 - np.abs(2.0 * n2 - 1.0)                 # thin bright filaments
    gas = smoothstep(0.45, 0.8, n1) ** 1.4 * (0.25 + 0.75 * band)
    fil = smoothstep(0.78, 0.97, ridge) * (0.3 + 0.7 * band) * smoothstep(0.35, 0.6, n1)
    dust = 1.0 - 0.9 * smoothstep(0.5, 0.7, n3) * band
    grain = fbm(h, w, 18.0, 3, rng)                       # small-scale clumps in the gas
    gas *= 0.55 + 0.9 * grain
    violet = colour((105, 35, 165))
    teal = colour((30, 120, 140))
    rose = colour((150, 40, 85))
    mix = smoothstep(0.3, 0.7, value_noise(h, w, 2.5, rng))[..., None]
    neb = gas[..., None] * (violet * (1 - mix) + rose * mix) * 0.31
    neb += fil[..., None] * (teal * (1 - 0.6 * mix) + violet * 0.6 * mix) * 0.42
    neb += band[..., None] * colour((30, 30, 52)) * 0.18 * n1[..., None]
    neb *= (dust * quiet)[..., None]
    sky += neb

    # Galaxies: one large and tilted, one small and far away.
    sky += spiral_galaxy(h, w, 585.0, 395.0, 54.0, 0.42, -0.45, 2, 2.4, rng) * 0.9
    sky += spiral_galaxy(h, w, 145.0, 205.0, 16.0, 0.75, 0.9, 2, 2.0, rng,
                         core_tint=(255, 235, 200), arm_tint=(180, 190, 255)) * 0.8
    sky += spiral_galaxy(h, w, 700.0, 505.0, 7.0, 0.35, 0.2, 2, 1.6, rng) * 0.6

    # Stars: many faint single pixels, denser in the band; a few brighter with halos.
    n_faint = 2300
    sx = rng.random(n_faint * 3) * w
    sy = rng.random(n_faint * 3) * h
    keep_p = 0.30 + 0.70 * band[sy.astype(int), sx.astype(int)]
    keep = rng.random(n_faint * 3) < keep_p
    sx, sy = sx[keep][:n_faint], sy[keep][:n_faint]
    mags = rng.random(len(sx))
    stars = np.zeros((h, w, 3))
    for x, y, m in zip(sx, sy, mags):
        tint = star_colour(rng)
        b = 18.0 + 150.0 * m ** 5.0
        ix, iy = int(x), int(y)
        stars[iy, ix] += tint / 255.0 * b
        if b > 90.0:  # a touch of spread makes the brighter ones round
            for ddx, ddy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                jx, jy = ix + ddx, iy + ddy
                if 0 <= jx < w and 0 <= jy < h:
                    stars[jy, jx] += tint / 255.0 * b * 0.22
    bright = [(262, 118, 0.55), (455, 205, 0.35), (742, 332, 0.7), (88, 372, 0.45),
              (388, 468, 0.3), (640, 72, 0.25), (322, 300, 0.22), (520, 540, 0.3),
              (40, 80, 0.25), (690, 215, 0.3), (205, 430, 0.2), (470, 110, 0.2)]
    for x, y, p in bright:
        add_glow_star(stars, x + 0.3, y + 0.4, star_colour(rng), p, spikes=p >= 0.3)
    stars *= (0.25 + 0.75 * smoothstep(30.0, 70.0, yy))[..., None]
    stars *= (0.5 + 0.5 * banner)[..., None]
    sky += stars

    # The big planet, bottom left, a banded gas giant with the sun on its upper right.
    pcx, pcy, prad = 95.0, 745.0, 265.0
    cover, dx, dy, nz, d = sphere(h, w, pcx, pcy, prad)
    tiltc, tilts = math.cos(1.05), math.sin(1.05)
    ny_t = -dx * tilts + dy * tiltc
    lat = np.arcsin(np.clip(ny_t, -1, 1))
    turb = fbm(h, w, 14.0, 5, rng) - 0.5
    swirl = fbm(h, w, 22.0, 3, rng) - 0.5
    t = lat * 14.0 + turb * 1.5 + swirl * 0.9 * np.sin(lat * 37.0)
    bands = np.clip(0.5 + 0.62 * np.sin(t) * 0.7 + 0.62 * np.sin(t * 2.7 + 1.3) * 0.3, 0, 1)
    c_lo = colour((105, 55, 50))
    c_mid = colour((195, 125, 80))
    c_hi = colour((240, 215, 175))
    surf = np.where(bands[..., None] < 0.5,
                    c_lo + (c_mid - c_lo) * (bands[..., None] / 0.5),
                    c_mid + (c_hi - c_mid) * ((bands[..., None] - 0.5) / 0.5))
    rgb_p, cov_p = planet(h, w, pcx, pcy, prad, SUN, surf * 0.75, colour((110, 160, 255)), 110.0)

    # Its moon, small and grey, a little above it.
    mcx, mcy, mrad = 352.0, 508.0, 15.0
    crat = fbm(h, w, 120.0, 3, rng)
    msurf = colour((170, 165, 160))[None, None, :] * (0.75 + 0.5 * crat[..., None])
    rgb_m, cov_m = planet(h, w, mcx, mcy, mrad, SUN, msurf, colour((0, 0, 0)), 0.0)

    # A ringed ice planet, upper right.
    rcx, rcy, rrad = 655.0, 168.0, 23.0
    cover_r, rdx, rdy, rnz, rd = sphere(h, w, rcx, rcy, rrad)
    rlat = np.arcsin(np.clip(rdy * math.cos(-0.35) - rdx * math.sin(-0.35), -1, 1))
    rsurf = (colour((140, 200, 210))[None, None, :]
             * (0.85 + 0.15 * np.sin(rlat * 9.0))[..., None])
    rgb_r, cov_r = planet(h, w, rcx, rcy, rrad, SUN, rsurf, colour((150, 220, 255)), 70.0)
    ang = -0.35
    u = (xx - rcx) * math.cos(ang) + (yy - rcy) * math.sin(ang)
    v = (-(xx - rcx) * math.sin(ang) + (yy - rcy) * math.cos(ang)) / 0.28
    rr = np.sqrt(u * u + v * v) / rrad
    # fine ringlets from a few incommensurate waves, and one dark gap
    ringlets = 0.82 + 0.1 * np.cos(rr * 57.0) + 0.08 * np.cos(rr * 131.0 + 1.0)
    gap = 1.0 - 0.75 * np.exp(-((rr - 1.83) / 0.035) ** 2)
    ring = (smoothstep(1.35, 1.48, rr) * (1 - smoothstep(2.1, 2.3, rr)) * ringlets * gap
            * (1.0 - 0.35 * smoothstep(1.5, 2.2, rr)))
    ring_lit = ring * (0.35 + 0.65 * smoothstep(-50, 50, u))   # the sunward side brighter
    ring_front = v > 0        # the near half of the ring passes in front of the planet
    ring_col = colour((185, 175, 150))

    out = sky
    # planets hide what lies behind them; their atmospheric glow adds
    out = out * (1.0 - cov_p[..., None]) + rgb_p
    out = out * (1.0 - cov_m[..., None]) + rgb_m
    ring_alpha = np.clip(ring_lit * 0.9, 0, 1)
    back = ring_alpha * (~ring_front)
    out = out * (1 - back[..., None] * 0.7) + ring_col * back[..., None] * 0.55
    out = out * (1.0 - cov_r[..., None]) + rgb_r
    front = ring_alpha * ring_front
    # the planet's shadow falls on the ring behind it (away from the sun)
    out = out * (1 - front[..., None] * 0.7) + ring_col * front[..., None] * 0.6

    # Keep the whole picture dim: it sits behind the game.
    out = tone(out * 0.9, knee=170.0)
    return out


def build_background() -> np.ndarray:
    return diffuse_332(render_background(), floor=3.0)


# ----------------------------------------------------------------------------------------
# Image3: the ship-birth strip
# ----------------------------------------------------------------------------------------

# The birth is drawn at (X, Y) and its ship placed at (X + 115 - 32, Y + 127 - 32):
# the ship's centre is the cell's (115, 127).
BIRTH_CX, BIRTH_CY = CELL_W // 2, CELL_H // 2

# Per frame: ring radius, ring brightness, spark brightness, ship visibility,
# number of lightning arcs, inward tendrils.
BIRTH_PLAN = [
    dict(R=0.0, ring=0.0, spark=1.0, ship=0.0, arcs=0, tendrils=0),
    dict(R=22.0, ring=1.0, spark=0.75, ship=0.0, arcs=2, tendrils=0),
    dict(R=47.0, ring=1.0, spark=0.45, ship=0.0, arcs=4, tendrils=0),
    dict(R=72.0, ring=1.0, spark=0.25, ship=0.0, arcs=5, tendrils=2),
    dict(R=93.0, ring=1.1, spark=0.15, ship=0.35, arcs=6, tendrils=6),
    dict(R=91.0, ring=0.9, spark=0.0, ship=0.75, arcs=5, tendrils=4),
    dict(R=85.0, ring=0.72, spark=0.0, ship=1.0, arcs=4, tendrils=0),
    dict(R=68.0, ring=0.5, spark=0.0, ship=1.0, arcs=2, tendrils=0),
    dict(R=50.0, ring=0.26, spark=0.0, ship=1.0, arcs=1, tendrils=0),
]


def lightning(rng: np.random.Generator, p0, p1, depth: int, jitter: float) -> list:
    """A jagged bolt from p0 to p1 by midpoint displacement."""
    pts = [np.array(p0, float), np.array(p1, float)]
    for _ in range(depth):
        nxt = [pts[0]]
        for a, b in zip(pts[:-1], pts[1:]):
            m = (a + b) / 2.0
            d = b - a
            n = np.array([-d[1], d[0]]) / (np.hypot(*d) + 1e-9)
            nxt += [m + n * rng.normal() * jitter * np.hypot(*d) * 0.5, b]
        pts = nxt
    return pts


def render_birth_frame(k: int, ship: np.ndarray, ship_a: np.ndarray):
    """One 230 x 255 frame as (rgb, solid): solid marks ship pixels that must stay opaque."""
    plan = BIRTH_PLAN[k]
    h, w = CELL_H, CELL_W
    rng = np.random.default_rng(3500 + k)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    dx, dy = xx - BIRTH_CX, yy - BIRTH_CY
    r = np.hypot(dx, dy)
    th = np.arctan2(dy, dx)
    img = np.zeros((h, w, 3))
    white = colour((235, 250, 255))
    cyan = colour((70, 200, 255))
    violet = colour((150, 70, 255))
    R, I = plan["R"], plan["ring"]

    if I > 0:
        # the ring: a hot thin core, a cyan glow and a wide violet haze, flickering
        # around its circumference
        flick = np.zeros_like(th)
        for m, ph in ((3, rng.random()), (5, rng.random()), (11, rng.random()), (17, rng.random())):
            flick += np.cos(m * th + ph * 2 * math.pi) / m
        flick = 0.78 + 0.5 * flick
        width = 2.2 + 0.8 * (R / 93.0)
        core = np.exp(-((r - R) / width) ** 2)
        glow = np.exp(-((r - R) / (width * 3.5)) ** 2)
        haze = np.exp(-((r - R) / 22.0) ** 2)
        img += (core * 235.0 * flick)[..., None] * (white / 255.0) * I
        img += (glow * 170.0 * flick)[..., None] * (cyan / 255.0) * I
        img += (haze * 85.0)[..., None] * (violet / 255.0) * I
        # the inside of the portal shimmers faintly
        inner = smoothstep(R, R * 0.2, r) * (0.45 + 0.55 * value_noise(h, w, 9.0, rng))
        img += (inner * 55.0)[..., None] * (colour((60, 110, 255)) / 255.0) * I

    # lightning arcs along the ring, and tendrils from the ring to the ship
    bolts = Image.new("L", (w * 2, h * 2), 0)
    bd = ImageDraw.Draw(bolts)
    for _ in range(plan["arcs"]):
        a0 = rng.random() * 2 * math.pi
        span = (0.35 + 0.6 * rng.random()) * (1.0 if R > 30 else 1.8)
        pts = []
        for j in range(9):
            a = a0 + span * j / 8.0
            rr = R + rng.normal() * (2.0 + R * 0.06)
            pts.append((BIRTH_CX + rr * math.cos(a), BIRTH_CY + rr * math.sin(a)))
        path = []
        for a, b in zip(pts[:-1], pts[1:]):
            path += lightning(rng, a, b, 2, 0.5)[:-1]
        path.append(np.array(pts[-1]))
        bd.line([(float(p[0]) * 2, float(p[1]) * 2) for p in path], fill=255, width=2)
    n_t = plan["tendrils"]
    a_t = rng.random() * 2 * math.pi
    for j in range(n_t):
        # spread evenly around the ring, converging on the ship
        a = a_t + (j + 0.6 * rng.random()) * 2 * math.pi / max(1, n_t)
        p0 = (BIRTH_CX + R * math.cos(a), BIRTH_CY + R * math.sin(a))
        p1 = (BIRTH_CX + 20 * math.cos(a + 0.3), BIRTH_CY + 20 * math.sin(a + 0.3))
        path = lightning(rng, p0, p1, 4, 0.35)
        bd.line([(float(p[0]) * 2, float(p[1]) * 2) for p in path], fill=200, width=2)
    bolt = np.asarray(bolts, dtype=np.float64).reshape(h, 2, w, 2).mean(axis=(1, 3)) / 255.0
    img += (bolt * 255.0)[..., None] * (white / 255.0)
    img += (blur(bolt, 2.0) * 420.0)[..., None] * (cyan / 255.0)
    img += (blur(bolt, 6.0) * 380.0)[..., None] * (violet / 255.0)

    # the spark: the point the ring is born from (and a fading flash at its centre)
    S = plan["spark"]
    if S > 0:
        core = (np.exp(-(r / 3.2) ** 2) * 320.0 + np.exp(-(r / 11.0) ** 2) * 170.0
                + np.exp(-r / 18.0) * 70.0)
        rays = (np.exp(-(dy / 1.1) ** 2) * np.exp(-np.abs(dx) / 26.0)
                + np.exp(-(dx / 1.1) ** 2) * np.exp(-np.abs(dy) / 15.0) * 0.7)
        diag = (np.exp(-((dx - dy) / 1.2) ** 2 / 2)
                + np.exp(-((dx + dy) / 1.2) ** 2 / 2)) * np.exp(-r / 8.0) * 0.5
        img += (core * S)[..., None] * (colour((200, 240, 255)) / 255.0)
        img += ((rays + diag) * 260.0 * S)[..., None] * (colour((150, 220, 255)) / 255.0)

    # sparks flying off the ring
    if I > 0:
        for _ in range(int(10 + 14 * I)):
            a = rng.random() * 2 * math.pi
            rr = R + rng.normal() * 9.0
            px, py = BIRTH_CX + rr * math.cos(a), BIRTH_CY + rr * math.sin(a)
            d2 = (xx - px) ** 2 + (yy - py) ** 2
            spark = np.exp(-d2 / 0.7) * 230.0 * I * (0.5 + rng.random())
            img += spark[..., None] * (colour((210, 245, 255)) / 255.0)

    # everything fades out before the cell's edges: the cell is cut out by its black
    img *= smoothstep(113.0, 100.0, r)[..., None]

    # the ship materialises: first a cyan ghost with scan lines, then solid
    solid = np.zeros((h, w), dtype=bool)
    sv = plan["ship"]
    x0, y0 = BIRTH_CX - 32, BIRTH_CY - 32
    if sv > 0:
        glow = blur(np.pad(ship_a, ((8, 8), (8, 8))), 4.0)
        gy0, gx0 = y0 - 8, x0 - 8
        aura = glow * (160.0 * (1.2 - sv) + 40.0)
        img[gy0:gy0 + 80, gx0:gx0 + 80] += aura[..., None] * (cyan / 255.0)
        if sv < 0.999:
            scan = (0.55 + 0.45 * np.cos(np.arange(64) * math.pi / 2.0))[:, None]
            ghost = (ship * 0.6 + cyan * 0.7) * scan[..., None]
            mixed = ghost * (1.0 - sv) + ship * sv
            paste_ship(img, solid, mixed, ship_a, x0, y0, fade=min(1.0, 0.25 + sv))
        else:
            paste_ship(img, solid, ship, ship_a, x0, y0)
    return img, solid


def build_birth_strip(ship: np.ndarray, ship_a: np.ndarray) -> np.ndarray:
    frames = []
    for k in range(BIRTH_FRAMES):
        img, solid = render_birth_frame(k, ship, ship_a)
        rgb = tone(img, knee=190.0)
        idx = fill_holes(to_332(rgb), rgb, solid)
        idx[CELL_H - 1, 0] = 0  # the transparent colour is read from here
        frames.append(idx)
    return np.concatenate(frames, axis=0)


# ----------------------------------------------------------------------------------------
# Image5: the title picture
# ----------------------------------------------------------------------------------------

TITLE_TEXT = "Start New Game"


def text_mask(text: str, font_path: str, max_w: int, max_h: int, scale: int = 4):
    """Anti-aliased coverage of `text` in the largest size that fits max_w x max_h, cropped
    to its ink; drawn at `scale` times and box-filtered down."""
    size = 200
    while True:
        font = ImageFont.truetype(font_path, size * scale)
        l, t, r, b = font.getbbox(text)
        if (r - l) <= max_w * scale and (b - t) <= max_h * scale:
            break
        size -= 1
    W = ((r - l) // scale + 2) * scale
    H = ((b - t) // scale + 2) * scale
    img = Image.new("L", (W, H), 0)
    ImageDraw.Draw(img).text((scale - l, scale - t), text, font=font, fill=255)
    a = np.asarray(img, dtype=np.float64) / 255.0
    return a.reshape(H // scale, scale, W // scale, scale).mean(axis=(1, 3))


def chrome(t: np.ndarray) -> np.ndarray:
    """The letters' colour by height t (0 top .. 1 bottom): a bright sky over a sharp
    horizon, then a warm glow rising from below."""
    stops = [(0.00, (255, 255, 255)), (0.20, (215, 245, 255)), (0.50, (90, 170, 255)),
             (0.53, (40, 20, 110)), (0.62, (110, 40, 170)), (0.82, (235, 90, 150)),
             (1.00, (255, 205, 110))]
    out = np.zeros(t.shape + (3,))
    for (t0, c0), (t1, c1) in zip(stops[:-1], stops[1:]):
        f = np.clip((t - t0) / (t1 - t0), 0.0, 1.0)[..., None]
        seg = (t >= t0) & (t <= t1)
        out[seg] = (colour(c0) + (colour(c1) - colour(c0)) * f)[seg]
    return out


def render_title(ship: np.ndarray, ship_a: np.ndarray):
    h, w = TITLE_H, TITLE_W
    img = np.zeros((h, w, 3))
    solid = np.zeros((h, w), dtype=bool)

    # --- the words
    m = text_mask(TITLE_TEXT, os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf"), 446, 80)
    th, tw = m.shape
    tx, ty = (w - tw) // 2, 30
    mask = np.zeros((h, w))
    mask[ty:ty + th, tx:tx + tw] = m
    # the ink's real top and bottom (cap height and baseline area) for the gradient
    rows = np.where(m.max(axis=1) > 0.5)[0]
    top, bot = ty + rows[0], ty + rows[-1]
    # the outline: the letters grown by about 3 pixels
    grown = np.clip(blur(mask, 1.6) * 3.2, 0.0, 1.0)
    grown = np.maximum(grown, mask)
    yy = np.mgrid[0:h, 0:w][0].astype(np.float64)
    t = np.clip((yy - top) / max(1.0, bot - top), 0.0, 1.0)
    face = chrome(t)
    # bevel: light from the upper left on a soft height field of the letters
    hgt = blur(mask, 1.2)
    gy, gx = np.gradient(hgt)
    bevel = np.clip(-(gx * -0.6 + gy * -0.8) * 6.0, -1.0, 1.0)
    face = face * (1.0 + 0.35 * bevel[..., None]) + 70.0 * np.clip(bevel, 0, 1)[..., None] ** 2

    # a soft glow behind everything, then the dark outline, then the face
    glow = blur(grown, 6.0)
    img += glow[..., None] * colour((70, 120, 255)) * 0.9
    img += blur(grown, 2.5)[..., None] * colour((160, 80, 255)) * 0.5
    outline_c = colour((24, 22, 84))
    img = over(img, outline_c, grown)
    img = over(img, face, mask)
    solid |= grown > 0.5

    # a star glint on the first letter's upper curve
    first = mask[:, tx:tx + th // 2] > 0.6
    gy0 = int(np.where(first.any(axis=1))[0][0]) + 1
    gx0 = tx + int(np.where(first[gy0])[0].mean())
    d2 = (np.mgrid[0:h, 0:w][1] - gx0) ** 2 + (yy - gy0) ** 2
    ddx = np.mgrid[0:h, 0:w][1] - gx0
    ddy = yy - gy0
    glint = (np.exp(-d2 / 2.0) * 255.0
             + (np.exp(-(ddy / 0.8) ** 2) * np.exp(-np.abs(ddx) / 9.0)
                + np.exp(-(ddx / 0.8) ** 2) * np.exp(-np.abs(ddy) / 6.0)) * 230.0)
    img += glint[..., None] * np.array([0.9, 0.97, 1.0])

    # --- three ships in a V: the leader a little ahead of its wingmen
    lead_y = bot + 26
    places = [(w // 2 - 32, lead_y), (w // 2 - 32 - 100, lead_y + 14),
              (w // 2 - 32 + 100, lead_y + 14)]
    nozzles = exhaust_points(ship_a)
    for sx, sy in places:
        # exhaust: a short tapered flame under each engine
        for ex, ey in nozzles:
            fx, fy = sx + ex, sy + ey - 1.0
            ddx = np.mgrid[0:h, 0:w][1] - fx
            ddy = yy - fy
            along = np.clip(ddy, 0, None)
            flame = (np.exp(-(ddx / (1.6 + 0.06 * along)) ** 2) * np.exp(-along / 7.0)
                     * (ddy > -1.0))
            img += (flame * 330.0)[..., None] * (colour((120, 200, 255)) / 255.0)
            hot = np.exp(-(ddx * ddx + (ddy - 2.0) ** 2) / 3.0) * 200.0
            img += hot[..., None] * (colour((230, 250, 255)) / 255.0)
        pad = np.pad(ship_a, ((10, 10), (10, 10)))
        halo = blur(pad, 5.0) * 90.0
        y0, x0 = sy - 10, sx - 10
        img[y0:y0 + 84, x0:x0 + 84] += halo[..., None] * (colour((80, 140, 255)) / 255.0)
        paste_ship(img, solid, ship, ship_a, sx, sy)
    return img, solid


def build_title(ship: np.ndarray, ship_a: np.ndarray) -> np.ndarray:
    img, solid = render_title(ship, ship_a)
    # nothing may reach the bottom-left corner, whose colour is the transparent one
    rgb = tone(img, knee=200.0)
    idx = fill_holes(to_332(rgb), rgb, solid)
    idx[TITLE_H - 1, 0] = 0
    return idx


# ----------------------------------------------------------------------------------------
# Output and self-check
# ----------------------------------------------------------------------------------------

def verify(path: str, size: tuple[int, int], cell_h: int | None = None) -> None:
    """Reads a written picture back and checks what the game relies on: size, 8 bits per
    pixel, the exact 3-3-2 palette, and black in the bottom-left corner of every cell."""
    with Image.open(path) as im:
        assert im.format == "BMP", path
        assert im.mode == "P", (path, im.mode)
        assert im.size == size, (path, im.size)
        pal = im.getpalette()
        want = [c for rgb in palette_332() for c in rgb]
        assert pal[:768] == want, f"{path}: palette is not the 3-3-2 palette"
        px = np.asarray(im)
    with open(path, "rb") as f:
        head = f.read(54)
    assert int.from_bytes(head[28:30], "little") == 8, f"{path}: not 8 bits per pixel"
    if cell_h is not None:
        for top in range(0, size[1], cell_h):
            corner = px[top + cell_h - 1, 0]
            assert corner == 0, f"{path}: cell at y {top} has colour {corner} bottom left"


def build() -> list[str]:
    """Writes the three pictures into assets/ and returns their paths."""
    os.makedirs(ASSET_DIR, exist_ok=True)
    ship, ship_a, _ = ship_sprite()
    pal = palette_332()
    paths = [
        save_bmp8(build_birth_strip(ship, ship_a), pal, "birth_strip.bmp"),
        save_bmp8(build_background(), pal, "background.bmp"),
        save_bmp8(build_title(ship, ship_a), pal, "title.bmp"),
    ]
    verify(paths[0], (CELL_W, CELL_H * BIRTH_FRAMES), CELL_H)
    verify(paths[1], (BG_W, BG_H))
    verify(paths[2], (TITLE_W, TITLE_H), TITLE_H)
    return paths


if __name__ == "__main__":
    _, _, from_sheet = ship_sprite()
    for p in build():
        print("wrote", os.path.relpath(p))
    print("ship:", "main_sheet.bmp cell 0" if from_sheet else "drawn here (no main_sheet.bmp)")
