#!/usr/bin/python3
"""Generator of the main sprite sheet, assets/main_sheet.bmp (384 x 1344, 8-bit, own palette).

Everything is rendered in floating-point RGBA with supersampling, placed on a sheet whose
background is RGB(1, 1, 1), and finally quantised to a palette whose entry 0 is that
background colour and is used by nothing else: the game draws every cell leaving out the
colour of its bottom-left pixel, so a sprite pixel of that exact colour would be a hole.

Run with Debian's /usr/bin/python3 (python3-pil, python3-numpy). The output is deterministic.
"""
from __future__ import annotations

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import save_bmp8  # noqa: E402
import sheet_layout  # noqa: E402

# Every region of the sheet comes from the game's own layout header, so the art lands exactly
# where the program cuts it.
LAYOUT = sheet_layout.read()
SHEET_W, SHEET_H = LAYOUT["MainSheetWidth"], LAYOUT["MainSheetHeight"]
BG = (1, 1, 1)
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

# Light of every shaded object, in view space: x right, y down, z toward the viewer.
# It comes from the upper left and stays put while the objects turn.
LIGHT = np.array([-0.55, -0.68, 0.48])
LIGHT /= np.linalg.norm(LIGHT)


def font(name: str, size: int) -> ImageFont.FreeTypeFont:
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


# ---------------------------------------------------------------------------------------------
# Small image helpers (premultiplied RGBA float arrays, colours 0..255, alpha 0..1)
# ---------------------------------------------------------------------------------------------


def downsample(a: np.ndarray, f: int) -> np.ndarray:
    """Box filter by an integer factor; works for H x W and H x W x C arrays."""
    if f == 1:
        return a
    h, w = a.shape[0] // f, a.shape[1] // f
    return a[: h * f, : w * f].reshape(h, f, w, f, *a.shape[2:]).mean(axis=(1, 3))


def box_blur(a: np.ndarray, r: int, passes: int = 2) -> np.ndarray:
    """Separable box blur of radius r (repeated: close to a gaussian), edges clamped."""
    out = a.astype(np.float64)
    for _ in range(passes):
        for axis in (0, 1):
            pad = [(0, 0)] * out.ndim
            pad[axis] = (r + 1, r)
            p = np.pad(out, pad, mode="edge")
            c = np.cumsum(p, axis=axis)
            n = out.shape[axis]
            hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
            lo = np.take(c, np.arange(0, n), axis=axis)
            out = (hi - lo) / (2 * r + 1)
    return out


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def ramp(x: np.ndarray, stops: list[tuple[float, tuple[float, float, float]]]) -> np.ndarray:
    """Piecewise linear colour ramp; stops sorted by position."""
    xs = np.array([s[0] for s in stops])
    cs = np.array([s[1] for s in stops], dtype=np.float64)
    out = np.empty(x.shape + (3,))
    for ch in range(3):
        out[..., ch] = np.interp(x, xs, cs[:, ch])
    return out


def polygon_mask(size: tuple[int, int], pts, scale: float = 1.0, offset=(0.0, 0.0)) -> np.ndarray:
    img = Image.new("L", size, 0)
    ImageDraw.Draw(img).polygon([(x * scale + offset[0], y * scale + offset[1]) for x, y in pts],
                                fill=255)
    return np.asarray(img, dtype=np.float64) / 255.0


def bilinear_sample(src: np.ndarray, sx: np.ndarray, sy: np.ndarray) -> np.ndarray:
    """Samples an H x W x C array at float coordinates (pixel centres at integers); zero outside."""
    h, w = src.shape[:2]
    x0 = np.floor(sx).astype(np.int64)
    y0 = np.floor(sy).astype(np.int64)
    fx = (sx - x0)[..., None]
    fy = (sy - y0)[..., None]
    out = np.zeros(sx.shape + src.shape[2:])
    for dy, wy in ((0, 1 - fy), (1, fy)):
        for dx, wx in ((0, 1 - fx), (1, fx)):
            xi, yi = x0 + dx, y0 + dy
            ok = (xi >= 0) & (xi < w) & (yi >= 0) & (yi < h)
            v = src[np.clip(yi, 0, h - 1), np.clip(xi, 0, w - 1)]
            out += np.where(ok[..., None], v, 0.0) * wx * wy
    return out


def affine_layers(src: np.ndarray, out_size: int, centre_src, centre_dst, angle: float,
                  sx: float = 1.0, sy: float = 1.0) -> np.ndarray:
    """Resamples layers: rotate by `angle` (radians, counter-clockwise on screen) after scaling
    the source by (sx, sy) about centre_src, placing that point at centre_dst."""
    ys, xs = np.mgrid[0:out_size, 0:out_size].astype(np.float64)
    dx = xs - centre_dst[0]
    dy = ys - centre_dst[1]
    c, s = math.cos(angle), math.sin(angle)
    # inverse of a counter-clockwise screen rotation (y points down)
    ux = c * dx - s * dy
    uy = s * dx + c * dy
    return bilinear_sample(src, centre_src[0] + ux / sx, centre_src[1] + uy / sy)


def shade_normals(height: np.ndarray, strength: float) -> np.ndarray:
    gy, gx = np.gradient(height)
    n = np.stack([-gx * strength, -gy * strength, np.ones_like(height)], axis=-1)
    return n / np.linalg.norm(n, axis=-1, keepdims=True)


# ---------------------------------------------------------------------------------------------
# Noise
# ---------------------------------------------------------------------------------------------


class Perlin:
    """Classic gradient noise in 2 or 3 dimensions, from a seeded permutation."""

    def __init__(self, seed: int):
        rng = np.random.RandomState(seed)
        p = rng.permutation(256)
        self.perm = np.concatenate([p, p]).astype(np.int64)
        g = rng.normal(size=(256, 3))
        self.grad3 = g / np.linalg.norm(g, axis=1, keepdims=True)
        a = rng.uniform(0, 2 * math.pi, 256)
        self.grad2 = np.stack([np.cos(a), np.sin(a)], axis=1)

    @staticmethod
    def _fade(t):
        return t * t * t * (t * (t * 6 - 15) + 10)

    def noise3(self, x, y, z):
        xi, yi, zi = np.floor(x), np.floor(y), np.floor(z)
        xf, yf, zf = x - xi, y - yi, z - zi
        xi = xi.astype(np.int64) & 255
        yi = yi.astype(np.int64) & 255
        zi = zi.astype(np.int64) & 255
        u, v, w = self._fade(xf), self._fade(yf), self._fade(zf)
        P = self.perm
        res = 0.0
        for dx in (0, 1):
            for dy in (0, 1):
                for dz in (0, 1):
                    h = P[P[P[(xi + dx) & 255] + ((yi + dy) & 255)] + ((zi + dz) & 255)]
                    g = self.grad3[h]
                    d = g[..., 0] * (xf - dx) + g[..., 1] * (yf - dy) + g[..., 2] * (zf - dz)
                    wgt = (u if dx else 1 - u) * (v if dy else 1 - v) * (w if dz else 1 - w)
                    res = res + wgt * d
        return res

    def noise2(self, x, y):
        xi, yi = np.floor(x), np.floor(y)
        xf, yf = x - xi, y - yi
        xi = xi.astype(np.int64) & 255
        yi = yi.astype(np.int64) & 255
        u, v = self._fade(xf), self._fade(yf)
        P = self.perm
        res = 0.0
        for dx in (0, 1):
            for dy in (0, 1):
                h = P[P[(xi + dx) & 255] + ((yi + dy) & 255)]
                g = self.grad2[h]
                d = g[..., 0] * (xf - dx) + g[..., 1] * (yf - dy)
                res = res + (u if dx else 1 - u) * (v if dy else 1 - v) * d
        return res * 1.4

    def fbm3(self, p: np.ndarray, octaves: int, freq: float, gain: float = 0.5):
        total, amp, f = 0.0, 1.0, freq
        for i in range(octaves):
            q = p * f + i * 17.31
            total = total + amp * self.noise3(q[..., 0], q[..., 1], q[..., 2])
            amp *= gain
            f *= 2.0
        return total

    def fbm2(self, x, y, octaves: int, freq: float, gain: float = 0.5):
        total, amp, f = 0.0, 1.0, freq
        for i in range(octaves):
            total = total + amp * self.noise2(x * f + i * 31.7, y * f - i * 11.3)
            amp *= gain
            f *= 2.0
        return total


# ---------------------------------------------------------------------------------------------
# Rocks: a displaced, cratered sphere rendered in true 3D as a dense point cloud with a
# depth buffer, so it can tumble while the light stays fixed.
# ---------------------------------------------------------------------------------------------


def cube_sphere(n: int) -> list[np.ndarray]:
    """Six n x n grids of unit vectors (equiangular cube map), one per cube face."""
    a = np.tan(np.linspace(-math.pi / 4, math.pi / 4, n))
    u, v = np.meshgrid(a, a, indexing="ij")
    one = np.ones_like(u)
    faces = []
    for axis in range(3):
        for sign in (1.0, -1.0):
            comps = [None, None, None]
            comps[axis] = sign * one
            comps[(axis + 1) % 3] = u
            comps[(axis + 2) % 3] = v * sign
            p = np.stack(comps, axis=-1)
            faces.append(p / np.linalg.norm(p, axis=-1, keepdims=True))
    return faces


def random_unit(rng, count):
    v = rng.normal(size=(count, 3))
    return v / np.linalg.norm(v, axis=1, keepdims=True)


class Rock:
    """A rock surface: positions, normals and albedo of a dense point cloud."""

    def __init__(self, seed: int, n: int, *, bumps: float, craters: int, crater_size,
                 stretch=(1.0, 1.0, 1.0), cuts: int = 0, palette=None, detail: float = 1.0):
        rng = np.random.RandomState(seed)
        noise = Perlin(seed + 101)
        faces = cube_sphere(n)
        d = np.stack(faces)  # 6 x n x n x 3

        # broad lumpy shape plus fine grain
        broad = noise.fbm3(d, 3, 1.1, 0.5)
        fine = noise.fbm3(d, 4, 5.0, 0.55) * detail
        r = 1.0 + bumps * broad + 0.035 * fine

        # craters: bowls with raised rims, edges wobbled by noise
        crater_field = np.zeros(d.shape[:-1])
        floor = np.zeros(d.shape[:-1])
        centres = random_unit(rng, craters)
        wobble = noise.fbm3(d, 2, 3.0) * 0.18
        for i in range(craters):
            rad = rng.uniform(*crater_size)
            depth = rad * rng.uniform(0.25, 0.4)
            cosang = np.clip((d * centres[i]).sum(-1), -1, 1)
            t = np.arccos(cosang) / rad + wobble
            bowl = np.where(t < 1.0, depth * (t * t - 1.0), 0.0)
            rim = depth * 0.32 * np.exp(-(((t - 1.0) / 0.28) ** 2))
            crater_field += bowl + rim
            floor = np.maximum(floor, np.where(t < 0.85, 1.0 - t / 0.85, 0.0))
        r = r + crater_field

        # planar fracture faces: the radius along d to a plane at distance h with normal m
        for _ in range(cuts):
            m = random_unit(rng, 1)[0]
            h = rng.uniform(0.55, 0.75)
            dm = (d * m).sum(-1)
            with np.errstate(divide="ignore"):
                plane_r = np.where(dm > 1e-6, h / np.maximum(dm, 1e-6), 1e9)
            r = np.minimum(r, plane_r + 0.01 * fine)

        pos = d * r[..., None] * np.array(stretch)
        pos /= np.linalg.norm(pos, axis=-1).max()  # farthest point at radius 1

        # normals by finite differences along each face grid
        du = np.gradient(pos, axis=1)
        dv = np.gradient(pos, axis=2)
        nrm = np.cross(du, dv)
        nrm /= np.linalg.norm(nrm, axis=-1, keepdims=True) + 1e-12
        flip = (nrm * pos).sum(-1) < 0
        nrm[flip] *= -1

        # albedo: mottled grey-brown rock, darker dusty crater floors, pale specks
        if palette is None:
            palette = ((92, 84, 78), (140, 128, 114), (60, 56, 58))
        c_mid, c_light, c_dark = (np.array(c, dtype=np.float64) for c in palette)
        mott = noise.fbm3(d + 5.0, 4, 2.2)
        tone = np.clip(0.5 + 0.9 * mott, 0, 1)[..., None]
        alb = c_mid * (1 - tone) + c_light * tone
        dark = smoothstep(0.05, 0.35, noise.fbm3(d - 3.0, 3, 1.5))[..., None]
        alb = alb * (1 - 0.45 * dark) + c_dark * 0.45 * dark
        alb = alb * (1.0 - 0.28 * floor[..., None])
        speck = noise.noise3(d[..., 0] * 40, d[..., 1] * 40, d[..., 2] * 40)
        alb = alb * (1.0 + 0.18 * speck[..., None])
        # cavities a little darker: a cheap stand-in for ambient occlusion
        cav = np.clip(1.0 + 4.0 * np.minimum(crater_field, 0.0), 0.55, 1.0)

        self.pos = pos.reshape(-1, 3)
        self.nrm = nrm.reshape(-1, 3)
        self.alb = alb.reshape(-1, 3)
        self.cav = cav.reshape(-1)

    def render(self, rot: np.ndarray, size: int, ss: int, radius: float, centre=None,
               rim_color=(70, 95, 140)) -> np.ndarray:
        """Returns a size x size premultiplied RGBA image; radius in output pixels."""
        big = size * ss
        if centre is None:
            centre = (size / 2, size / 2)
        p = self.pos @ rot.T
        n = self.nrm @ rot.T
        vis = n[:, 2] > -0.3
        p, n = p[vis], n[vis]
        alb, cav = self.alb[vis], self.cav[vis]
        px = np.floor(centre[0] * ss + p[:, 0] * radius * ss).astype(np.int64)
        py = np.floor(centre[1] * ss + p[:, 1] * radius * ss).astype(np.int64)
        ok = (px >= 0) & (px < big) & (py >= 0) & (py < big)
        px, py, p, n, alb, cav = px[ok], py[ok], p[ok], n[ok], alb[ok], cav[ok]
        pid = py * big + px
        order = np.lexsort((-p[:, 2], pid))
        first = np.r_[True, pid[order][1:] != pid[order][:-1]]
        win = order[first]

        nn = n[win]
        ndl = nn @ LIGHT
        diff = np.clip((ndl + 0.15) / 1.15, 0, 1) ** 1.2
        rim_dir = np.array([0.6, 0.55, -0.1])
        rim_dir /= np.linalg.norm(rim_dir)
        rim = np.clip(nn @ rim_dir, 0, 1) ** 2 * 0.45
        half = LIGHT + np.array([0, 0, 1.0])
        half /= np.linalg.norm(half)
        gloss = np.clip(nn @ half, 0, 1) ** 24 * 0.25
        a = alb[win]
        col = (a * (0.10 + 1.25 * diff[:, None]) * cav[win][:, None]
               + np.array(rim_color) * rim[:, None] + 255 * gloss[:, None])

        img = np.zeros((big * big, 4))
        img[pid[win], :3] = col
        img[pid[win], 3] = 1.0
        img = img.reshape(big, big, 4)
        img = fill_holes(img)
        return downsample(img, ss)


def fill_holes(img: np.ndarray) -> np.ndarray:
    """Fills single empty samples surrounded by covered ones (gaps in the point cloud)."""
    for _ in range(2):
        a = img[..., 3]
        pad = np.pad(img, ((1, 1), (1, 1), (0, 0)))
        acc = np.zeros_like(img)
        cnt = np.zeros(a.shape)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if dx == 0 and dy == 0:
                    continue
                nb = pad[1 + dy: 1 + dy + a.shape[0], 1 + dx: 1 + dx + a.shape[1]]
                acc += nb
                cnt += nb[..., 3]
        hole = (a == 0) & (cnt >= 5)
        img = img.copy()
        img[hole] = acc[hole] / cnt[hole][:, None]
        img[hole, 3] = 1.0
    return img


def rotation(axis, angle: float) -> np.ndarray:
    k = np.asarray(axis, dtype=np.float64)
    k = k / np.linalg.norm(k)
    K = np.array([[0, -k[2], k[1]], [k[2], 0, -k[0]], [-k[1], k[0], 0]])
    return np.eye(3) + math.sin(angle) * K + (1 - math.cos(angle)) * K @ K


# ---------------------------------------------------------------------------------------------
# Ship: built once as material layers (albedo, height, coverage, glow, shininess) at 8x
# resolution, nose up; every heading is a true rotation of those layers, shaded afterwards so
# the light stays where it is while the ship turns.
# ---------------------------------------------------------------------------------------------

SHIP_SS = 8
SHIP_RES = 64 * SHIP_SS
# layer channels
L_ALB = slice(0, 3)
L_H = 3
L_A = 4
L_EM = slice(5, 8)
L_SHINE = 8
N_LAYERS = 9


def _ship_grid():
    s = SHIP_SS
    idx = (np.arange(SHIP_RES) + 0.5) / s - 32.0  # cell units, centre at 0
    x, y = np.meshgrid(idx, idx)
    return x, y


def _mask(pts):
    s = SHIP_SS
    return polygon_mask((SHIP_RES, SHIP_RES), pts, s, (32 * s, 32 * s))


def _mirror(pts):
    return [(-x, y) for x, y in pts]


def _line_mask(x, y, x0, y0, x1, y1, width):
    """Distance-to-segment mask, soft over half a cell pixel."""
    px, py = x - x0, y - y0
    vx, vy = x1 - x0, y1 - y0
    t = np.clip((px * vx + py * vy) / (vx * vx + vy * vy), 0, 1)
    d = np.hypot(px - t * vx, py - t * vy)
    return 1.0 - smoothstep(width * 0.5, width * 0.5 + 0.12, d)


def build_ship_layers() -> np.ndarray:
    x, y = _ship_grid()
    s = SHIP_SS
    lay = np.zeros((SHIP_RES, SHIP_RES, N_LAYERS))
    noise = Perlin(4242)
    grain = noise.fbm2(x * 0.9, y * 0.9, 3, 1.0)

    # --- wings: swept delta plates with a bevelled edge
    wing_r = [(3.5, -6.0), (9.0, 2.0), (19.5, 11.0), (21.0, 12.6), (20.6, 15.2), (15.0, 15.6),
              (9.0, 17.0), (4.0, 17.5)]
    wing = np.maximum(_mask(wing_r), _mask(_mirror(wing_r)))
    wing_bev = smoothstep(0.0, 0.55, box_blur(wing, int(0.7 * s)))
    # canards beside the cockpit
    can_r = [(3.2, -15.0), (7.2, -8.2), (7.0, -6.6), (3.6, -7.4)]
    can = np.maximum(_mask(can_r), _mask(_mirror(can_r)))
    can_bev = smoothstep(0.0, 0.55, box_blur(can, int(0.5 * s)))

    # --- nacelles on the wings
    nac = np.zeros_like(x)
    nac_h = np.zeros_like(x)
    for sx in (-1, 1):
        cx = 9.6 * sx
        w = np.interp(y, [2.0, 4.5, 15.0, 19.2, 19.3], [0.0, 2.1, 2.3, 2.0, 0.0])
        inside = (np.abs(x - cx) < w) & (y > 2.0) & (y < 19.3)
        hh = np.sqrt(np.clip(1 - ((x - cx) / np.maximum(w, 1e-3)) ** 2, 0, 1)) * w * s * 0.9
        nac = np.maximum(nac, inside.astype(float))
        nac_h = np.maximum(nac_h, np.where(inside, hh, 0))

    # --- fuselage: a rounded body tapering to a sharp nose
    prof_y = [-26.0, -24.0, -20.0, -14.0, -6.0, 2.0, 10.0, 16.0, 19.5, 20.0]
    prof_w = [0.0, 1.1, 2.2, 3.3, 4.3, 4.8, 4.7, 4.2, 3.6, 0.0]
    fw = np.interp(y, prof_y, prof_w, left=0, right=0)
    fus = (np.abs(x) < fw).astype(float)
    fus_h = np.sqrt(np.clip(1 - (x / np.maximum(fw, 1e-3)) ** 2, 0, 1)) * fw * s * 1.1

    # --- cockpit canopy
    cpx, cpy, cpa, cpb = 0.0, -10.5, 2.3, 6.2
    rr = ((x - cpx) / cpa) ** 2 + ((y - cpy) / cpb) ** 2
    canopy = (rr < 1).astype(float)
    canopy_h = np.sqrt(np.clip(1 - rr, 0, 1)) * 1.6 * s

    # --- main engine block at the tail
    eng = ((np.abs(x) < 2.6) & (y > 18.5) & (y < 21.0)).astype(float)

    # coverage and height, stacked from the bottom up
    alpha = np.clip(wing + can + nac + fus + eng, 0, 1)
    height = wing_bev * 0.9 * s + can_bev * 0.7 * s
    height = np.where(nac > 0, 1.0 * s + nac_h, height)
    height = np.where(fus > 0, 1.2 * s + fus_h, height)
    height = np.where(eng > 0, np.maximum(height, 2.5 * s), height)
    height = np.where(canopy > 0, height + canopy_h, height)

    # --- paint
    hull = np.array([206, 210, 222.0])
    wingc = np.array([112, 128, 160.0])
    darkc = np.array([70, 76, 92.0])
    accent = np.array([228, 92, 44.0])
    alb = np.zeros((SHIP_RES, SHIP_RES, 3))
    alb[:] = wingc
    # wing: lighter inner panel, accent chevrons near the tips
    inner = _mask([(4, -3), (10, 4.5), (13.0, 10.0), (10.5, 15.0), (4, 15.5)])
    inner = np.maximum(inner, inner[:, ::-1])
    alb = np.where(inner[..., None] > 0.5, wingc * 1.15, alb)
    chev = np.zeros_like(x)
    for ox in (0.0,):
        pts = [(15.2 + ox, 7.4), (17.2 + ox, 9.2), (15.8 + ox, 15.4), (13.6 + ox, 15.5)]
        m = _mask(pts)
        chev = np.maximum(chev, np.maximum(m, m[:, ::-1]))
    alb = np.where(chev[..., None] > 0.5, accent, alb)
    tip = _mask([(18.6, 10.2), (21.0, 12.6), (20.6, 15.2), (18.4, 15.3)])
    tip = np.maximum(tip, tip[:, ::-1])
    alb = np.where(tip[..., None] > 0.5, darkc, alb)
    alb = np.where(can[..., None] > 0.5, wingc * 1.05, alb)
    alb = np.where(nac[..., None] > 0.5, np.array([150, 156, 172.0]), alb)
    # nacelle intakes and exhaust rings
    alb = np.where(((nac > 0) & (y < 5.0))[..., None], darkc * 0.7, alb)
    alb = np.where(((nac > 0) & (y > 17.6))[..., None], darkc * 0.8, alb)
    alb = np.where(fus[..., None] > 0.5, hull, alb)
    # a dark nose cone and a red spine stripe
    alb = np.where(((fus > 0) & (y < -21.5))[..., None], np.array([60, 64, 78.0]), alb)
    spine = (np.abs(x) < 0.75) & (y > -3.0) & (y < 17.0)
    alb = np.where(spine[..., None], accent * 0.95, alb)
    alb = np.where(eng[..., None] > 0.5, darkc * 0.8, alb)
    glass = np.array([30, 78, 140.0])
    alb = np.where(canopy[..., None] > 0.5, glass, alb)

    # panel lines: thin grooves, darker paint
    lines = np.zeros_like(x)
    segs = [(-3.6, -17.0, 3.6, -17.0), (-4.7, -2.0, 4.7, -2.0), (-4.8, 8.0, 4.8, 8.0),
            (-4.4, 14.5, 4.4, 14.5), (5.0, 2.0, 12.6, 9.4), (5.0, 10.0, 13.2, 12.6),
            (-5.0, 2.0, -12.6, 9.4), (-5.0, 10.0, -13.2, 12.6), (9.6, 9.0, 9.6, 16.5),
            (-9.6, 9.0, -9.6, 16.5), (3.0, 17.0, 3.0, 8.0), (-3.0, 17.0, -3.0, 8.0)]
    for sg in segs:
        lines = np.maximum(lines, _line_mask(x, y, *sg, 0.32))
    lines *= alpha * (1 - canopy)
    alb = alb * (1 - 0.32 * lines[..., None])
    height = height - lines * 0.08 * s
    # a little grime so large plates are not flat colour
    alb = alb * (1 + 0.07 * grain[..., None])

    # --- glows: cockpit reflection, wing-tip lights, engine exhaust
    em = np.zeros((SHIP_RES, SHIP_RES, 3))
    em += canopy[..., None] * np.array([10, 34, 60.0])
    for sx, col in ((-1, (255, 50, 40)), (1, (60, 255, 90))):
        d = np.hypot(x - 19.9 * sx, y - 13.6)
        em += (1 - smoothstep(0.5, 1.0, d))[..., None] * np.array(col, dtype=float)
    flame_a = np.zeros_like(x)
    for cx, hw, y0, y1 in ((0.0, 1.9, 20.5, 25.6), (9.6, 1.3, 19.0, 22.6), (-9.6, 1.3, 19.0, 22.6)):
        t = np.clip((y - y0) / (y1 - y0), 0, 1)
        w = hw * (1 - t ** 1.5)
        core = (np.abs(x - cx) < w) & (y > y0 - 0.6) & (y < y1)
        hot = (1 - t)[..., None]
        fc = np.array([120, 210, 255.0]) * (1 - hot) + np.array([235, 250, 255.0]) * hot
        em = np.where(core[..., None], fc, em)
        flame_a = np.maximum(flame_a, core.astype(float))
    alb = np.where(flame_a[..., None] > 0, 0.0, alb)
    height = np.where(flame_a > 0, 0.0, height)
    alpha = np.maximum(alpha, flame_a)

    shine = np.where(canopy > 0, 1.6, np.where(fus > 0, 0.7, 0.45))
    shine = np.where(flame_a > 0, 0.0, shine)

    lay[..., L_ALB] = alb
    lay[..., L_H] = height
    lay[..., L_A] = alpha
    lay[..., L_EM] = em
    lay[..., L_SHINE] = shine
    return lay


def shade_layers(lay: np.ndarray, ss: int, tilt=(0.0, 0.0), light_gain: float = 1.0) -> np.ndarray:
    """Lights material layers with the fixed light; returns premultiplied RGBA downsampled by ss.

    `tilt` leans every normal (a plate seen at an angle), `light_gain` dims or brightens."""
    a = lay[..., L_A]
    n = shade_normals(lay[..., L_H], 1.0)
    if tilt != (0.0, 0.0):
        n = n + np.array([tilt[0], tilt[1], 0.0])
        n /= np.linalg.norm(n, axis=-1, keepdims=True)
    ndl = n @ LIGHT
    diff = np.clip((ndl + 0.1) / 1.1, 0, 1)
    half = LIGHT + np.array([0, 0, 1.0])
    half /= np.linalg.norm(half)
    gloss = np.clip(n @ half, 0, 1) ** 28 * lay[..., L_SHINE]
    rim_dir = np.array([0.55, 0.6, 0.1])
    rim_dir /= np.linalg.norm(rim_dir)
    rim = np.clip(n @ rim_dir, 0, 1) ** 3 * 0.25
    alb = lay[..., L_ALB]
    col = alb * (0.16 + 1.05 * diff[..., None] * light_gain) + 255 * gloss[..., None] * light_gain
    col += np.array([60, 90, 140.0]) * rim[..., None]
    col += lay[..., L_EM]
    col = np.clip(col, 0, 255)
    rgba = np.concatenate([col * a[..., None], a[..., None]], axis=-1)
    return downsample(rgba, ss)


_SHIP_CACHE: list[np.ndarray] = []


def ship_layers() -> np.ndarray:
    if not _SHIP_CACHE:
        _SHIP_CACHE.append(build_ship_layers())
    return _SHIP_CACHE[0]


def ship_frame(lay: np.ndarray, heading: int) -> np.ndarray:
    """Heading picture `heading`: the ship turned heading x 10 degrees counter-clockwise."""
    c = SHIP_RES / 2 - 0.5
    rot = affine_layers(lay, SHIP_RES, (c, c), (c, c), math.radians(10 * heading))
    return shade_layers(rot, SHIP_SS)


# ---------------------------------------------------------------------------------------------
# Explosion: six cells of a flash that blooms into a fireball, tears into a ring of burning
# gas and fades to a glowing wisp. The picture keeps clear of the cell's bottom rows.
# ---------------------------------------------------------------------------------------------

EXPLOSION_CENTRE = (32.0, 28.5)
EXPLOSION_MAX_R = 27.0

FIRE_RAMP = [(0.00, (26, 16, 24)), (0.12, (58, 24, 30)), (0.28, (140, 36, 18)),
             (0.45, (222, 88, 22)), (0.62, (255, 156, 44)), (0.80, (255, 216, 104)),
             (0.98, (255, 246, 200)), (1.20, (255, 255, 250))]


def explosion_cell(k: int, ss: int = 4) -> np.ndarray:
    size = 64 * ss
    noise = Perlin(9001)
    ys, xs = np.mgrid[0:size, 0:size].astype(np.float64)
    cx, cy = EXPLOSION_CENTRE
    x = (xs + 0.5) / ss - cx
    y = (ys + 0.5) / ss - cy
    r = np.hypot(x, y)
    th = np.arctan2(y, x)
    t = k / 5.0

    radius = [9.0, 16.0, 21.5, 24.5, 26.0, 26.5][k]
    heat = [1.25, 1.15, 0.95, 0.72, 0.48, 0.30][k]
    hollow = [0.0, 0.0, 0.15, 0.55, 0.85, 1.0][k]

    # turbulent fireball: a noisy disc, its pattern growing with it
    u, v = x / radius, y / radius
    n1 = noise.fbm2(u * 2.2 + 3.1, v * 2.2 - 1.7, 4, 1.0, 0.55)
    n2 = noise.fbm2(u * 4.0 - 7.3 + t * 0.6, v * 4.0 + 2.2, 3, 1.0, 0.5)
    rn = r / radius
    dens = 1.0 - rn + 0.38 * n1
    # later the centre burns out and the gas becomes a torn ring
    dens -= hollow * np.clip(1.0 - rn / 0.75, 0, 1) ** 1.5 * (1.1 + 0.5 * n2)
    alpha = smoothstep(0.0, 0.22, dens)
    temp = heat * np.clip(dens * 1.6 + 0.35 * n2, 0, 1.3) + 0.05
    col = ramp(temp, FIRE_RAMP)
    # smoke tint on the cool parts of late cells
    smoke = smoothstep(0.5, 1.0, t) * (1 - smoothstep(0.05, 0.35, temp))
    col = col * (1 - smoke[..., None]) + np.array([52, 40, 54.0]) * smoke[..., None]
    alpha = alpha * (1.0 - 0.25 * smoothstep(0.6, 1.0, t))

    rgba = np.zeros((size, size, 4))
    rgba[..., :3] = col * alpha[..., None]
    rgba[..., 3] = alpha

    def over(c, a):
        nonlocal rgba
        a = np.clip(a, 0, 1)
        rgba[..., :3] = c * a[..., None] + rgba[..., :3] * (1 - a[..., None])
        rgba[..., 3] = a + rgba[..., 3] * (1 - a)

    def add(c, a):
        nonlocal rgba
        a = np.clip(a, 0, 1)
        rgba[..., :3] = np.clip(rgba[..., :3] + c * a[..., None], 0, 255)
        rgba[..., 3] = np.maximum(rgba[..., 3], a)

    # the first flash: a white star with long thin rays. Glows are painted as opaque colour
    # fading to near black, since the game draws with a colour key and knows no translucency.
    if k <= 2:
        ray_len = [21.0, 25.0, 20.0][k]
        ray_i = [1.0, 0.75, 0.35][k]
        spikes = (np.abs(np.cos(4 * th)) ** 70 + 0.55 * np.abs(np.cos(4 * th + math.pi / 4)) ** 90)
        ray = spikes * np.clip(1 - r / ray_len, 0, 1) ** 1.3 * ray_i
        glow = np.exp(-((r / (radius * 0.55)) ** 2)) * ray_i
        inten = np.clip(ray * 1.6 + glow, 0, 1)
        add(np.array([255, 248, 225.0]) * inten[..., None] ** 0.8, smoothstep(0.04, 0.12, inten))

    # shock wave: a thin, broken ring running out ahead of the fire
    if 1 <= k <= 3:
        sr = [0, 19.5, 23.5, 25.8][k]
        sw = [0, 0.9, 1.0, 1.1][k]
        si = [0, 0.85, 0.6, 0.35][k]
        brk = smoothstep(-0.15, 0.25, noise.fbm2(np.cos(th) * 2.0 + k, np.sin(th) * 2.0, 2, 1.0))
        ring = np.exp(-(((r - sr) / sw) ** 2)) * si * brk
        sc = np.array([255, 236, 200.0]) * (1 - t) + np.array([255, 150, 80.0]) * t
        add(sc * np.clip(ring * 1.4, 0, 1)[..., None], smoothstep(0.1, 0.3, ring))

    # sparks: hot flecks flying out, cooling as they go
    rng = np.random.RandomState(77)
    count = 60
    ang = rng.uniform(0, 2 * math.pi, count)
    spd = rng.uniform(0.45, 1.0, count)
    life = rng.uniform(0.55, 1.15, count)
    for i in range(count):
        dist = (3.0 + 23.0 * spd[i] * (0.25 + 0.75 * t)) if k > 0 else 2.0 + 6 * spd[i]
        if dist > EXPLOSION_MAX_R - 1.5 or t > life[i]:
            continue
        px, py = math.cos(ang[i]) * dist, math.sin(ang[i]) * dist
        streak = 1.2 + 3.0 * spd[i] * (1 - t)
        qx, qy = px - math.cos(ang[i]) * streak, py - math.sin(ang[i]) * streak
        m = _seg_dist(x, y, qx, qy, px, py)
        a = np.clip(1.6 - m / 0.5, 0, 1)
        heat_i = np.clip(1.1 - t / life[i], 0.1, 1.1)
        c = ramp(np.array(heat_i), FIRE_RAMP)
        add(c, a)

    # keep inside a disc well clear of the cell's bottom rows and corners
    clip = 1.0 - smoothstep(EXPLOSION_MAX_R - 1.0, EXPLOSION_MAX_R, r)
    rgba *= clip[..., None]
    return downsample(rgba, ss)


def _seg_dist(x, y, x0, y0, x1, y1):
    px, py = x - x0, y - y0
    vx, vy = x1 - x0, y1 - y0
    t = np.clip((px * vx + py * vy) / max(vx * vx + vy * vy, 1e-9), 0, 1)
    return np.hypot(px - t * vx, py - t * vy)


# ---------------------------------------------------------------------------------------------
# Fragments and splinters: smaller rocks with flat fracture faces.
# ---------------------------------------------------------------------------------------------

FRAGMENT_SHAPES = [
    # seed, stretch, cuts, tumble axis
    (31, (1.0, 0.72, 0.66), 3, (0.3, 0.5, 0.8)),
    (57, (0.78, 1.0, 0.62), 2, (-0.5, 0.2, 0.85)),
    (83, (1.0, 0.9, 0.55), 4, (0.6, -0.4, 0.7)),
]


def fragment_frames(shape) -> list[np.ndarray]:
    seed, stretch, cuts, axis = shape
    rock = Rock(seed, 150, bumps=0.12, craters=5, crater_size=(0.15, 0.35), stretch=stretch,
                cuts=cuts)
    return [rock.render(rotation(axis, 2 * math.pi * f / 12), 32, 4, 14.2) for f in range(12)]


def splinter_frames() -> list[np.ndarray]:
    rock = Rock(113, 90, bumps=0.1, craters=0, crater_size=(0.1, 0.2), stretch=(1.0, 0.72, 0.6),
                cuts=3, palette=((104, 94, 86), (150, 138, 124), (70, 64, 64)))
    return [rock.render(rotation((0.2, 0.45, 0.85), 2 * math.pi * f / 24), 16, 4, 7.2)
            for f in range(24)]


def asteroid_frames() -> list[np.ndarray]:
    rock = Rock(7, 300, bumps=0.17, craters=22, crater_size=(0.12, 0.45),
                stretch=(1.0, 0.93, 0.86))
    axis = (0.45, 0.3, 0.85)
    return [rock.render(rotation(axis, 2 * math.pi * f / 36), 64, 4, 30.0) for f in range(36)]


# ---------------------------------------------------------------------------------------------
# Ship debris: pieces cut from the ship's own layers, with scorched broken edges and embers,
# tumbling and shrinking away to nothing.
# ---------------------------------------------------------------------------------------------

# Each piece: its outline in cell units (ship nose up), the jagged edge where it broke off
# (scorched, with embers), its cell size, its size against the ship, how fast it spins (radians
# per frame of a 6-frame row) and flips over, and the axis it flips about.
DEBRIS_PIECES = {
    "wing": dict(poly=[(-3.8, -6.5), (-9.5, 1.5), (-21.5, 12.0), (-21.5, 16.0), (-14, 16.0),
                       (-8.5, 17.6), (-5.2, 18.2), (-5.8, 15.0), (-4.2, 12.5), (-5.6, 9.0),
                       (-4.0, 5.5), (-5.4, 2.0), (-3.6, -1.5)],
                 brk=[(-5.2, 18.2), (-5.8, 15.0), (-4.2, 12.5), (-5.6, 9.0), (-4.0, 5.5),
                      (-5.4, 2.0), (-3.6, -1.5), (-3.8, -6.5)],
                 cell=64, scale=1.8, spin=-0.55, flip=0.26, seed=1),
    "nose": dict(poly=[(0, -27.0), (3.4, -16.0), (7.4, -8.4), (6.0, -6.4), (4.6, -5.0),
                       (2.0, -3.2), (0.6, -5.0), (-1.6, -2.8), (-3.2, -4.6), (-4.8, -4.0),
                       (-7.4, -8.4), (-3.4, -16.0)],
                 brk=[(6.0, -6.4), (4.6, -5.0), (2.0, -3.2), (0.6, -5.0), (-1.6, -2.8),
                      (-3.2, -4.6), (-4.8, -4.0)],
                 cell=64, scale=1.75, spin=0.7, flip=0.3, seed=2, axis="y"),
    "plate": dict(poly=[(13.0, 6.5), (19.5, 11.2), (21.0, 12.6), (20.6, 15.2), (15.0, 15.6),
                        (13.2, 14.0), (14.2, 12.2), (12.4, 10.4), (13.6, 8.6)],
                  brk=[(15.0, 15.6), (13.2, 14.0), (14.2, 12.2), (12.4, 10.4), (13.6, 8.6),
                       (13.0, 6.5)],
                  cell=32, scale=2.3, spin=0.5, flip=1.05, seed=3),
    "engine": dict(poly=[(6.8, 2.8), (12.4, 2.8), (12.2, 19.4), (7.0, 19.4), (6.2, 15.0),
                         (7.6, 12.0), (6.4, 9.0), (7.8, 6.0)],
                   brk=[(7.0, 19.4), (6.2, 15.0), (7.6, 12.0), (6.4, 9.0), (7.8, 6.0),
                        (6.8, 2.8)],
                   cell=32, scale=1.5, spin=-0.6, flip=0.32, seed=4, axis="y"),
}


def debris_frames(name: str, count: int) -> list[np.ndarray]:
    piece = DEBRIS_PIECES[name]
    base = ship_layers()
    s = SHIP_SS
    x, y = _ship_grid()
    mask = _mask(piece["poly"])
    lay = base.copy()
    # no exhaust flames on a broken piece
    lay[..., L_EM] *= (lay[..., L_ALB].sum(-1) > 1)[..., None]
    lay[..., L_A] *= mask
    # scorch near the break, blotchy; embers right at the broken edge
    brk = piece["brk"]
    dist = np.full(x.shape, 99.0)
    for (x0, y0), (x1, y1) in zip(brk[:-1], brk[1:]):
        dist = np.minimum(dist, _seg_dist(x, y, x0, y0, x1, y1))
    noise = Perlin(700 + piece["seed"])
    blot = noise.fbm2(x * 0.5, y * 0.5, 3, 1.0)
    scorch = np.clip((1 - smoothstep(0.0, 4.5, dist)) * (0.8 + 0.6 * blot)
                     + smoothstep(0.25, 0.6, blot) * 0.6, 0, 1)
    lay[..., L_ALB] *= (1 - 0.82 * scorch)[..., None]
    ember = (1 - smoothstep(0.0, 0.9, dist)) * (0.6 + 0.4 * noise.noise2(x * 2, y * 2))
    # piece centre
    wsum = lay[..., L_A].sum()
    cxs = (lay[..., L_A] * np.arange(SHIP_RES)[None, :]).sum() / wsum
    cys = (lay[..., L_A] * np.arange(SHIP_RES)[:, None]).sum() / wsum

    cell = piece["cell"]
    out_res = cell * s
    frames = []
    rng = np.random.RandomState(40 + piece["seed"])
    sparks = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.4, 1.0)) for _ in range(9)]
    for f in range(count):
        t = f / (count - 1)
        # the long rows hold on to their size longer before they dwindle
        size = 1.0 - t ** (1.4 if count <= 6 else 2.0)
        if size <= 0.0:
            frames.append(np.zeros((cell, cell, 4)))
            continue
        ang = piece["spin"] * f * (6 / count) + 0.3
        phi = piece["flip"] * f * (6 / count)
        cosphi = math.cos(phi)
        # never quite edge-on: a sliver would vanish from the sequence
        squash = math.copysign(max(abs(cosphi), 0.38), cosphi)
        sx = piece["scale"] * size
        sy = piece["scale"] * size
        if piece.get("axis", "x") == "x":
            sx *= squash
        else:
            sy *= squash
        work = lay.copy()
        glow = ember * max(0.0, 1.0 - 1.3 * t)
        if cosphi < 0:
            # the underside: bare dark metal, no paint and no lights
            g = 0.5 * work[..., L_ALB].mean(-1, keepdims=True) + 78
            work[..., L_ALB] = g * np.array([0.95, 0.97, 1.05]) * (1 - 0.6 * scorch[..., None])
            work[..., L_EM] = 0
            work[..., L_SHINE] = 0.3
        work[..., L_EM] += glow[..., None] * np.array([255, 120, 30.0])
        work[..., L_H] *= abs(squash) * size
        c = out_res / 2 - 0.5
        rot = affine_layers(work, out_res, (cxs, cys), (c, c), ang, sx, sy)
        gain = 0.9 + 0.35 * abs(math.sin(phi * 1.3 + 0.4))
        lean = 0.5 * math.sin(phi)
        tilt = (lean, 0.0) if piece.get("axis", "x") == "x" else (0.0, lean)
        img = shade_layers(rot, s, tilt=tilt, light_gain=gain)
        # a few sparks thrown off during the first frames
        if t < 0.5:
            ys, xs = np.mgrid[0:cell, 0:cell].astype(np.float64) + 0.5
            for a0, sp in sparks:
                d = (0.25 + t * 1.5) * sp * cell * 0.42
                px = cell / 2 + math.cos(a0) * d
                py = cell / 2 + math.sin(a0) * d
                inten = (1 - 2 * t) * sp
                m = np.clip(1.2 - np.hypot(xs - px, ys - py) / 0.6, 0, 1) * inten
                img[..., :3] = np.clip(img[..., :3] + m[..., None] * np.array([255, 190, 90.0]),
                                       0, 255)
                img[..., 3] = np.maximum(img[..., 3], np.clip(m * 2, 0, 1))
        frames.append(img)
    return frames


def small_debris_frames() -> list[np.ndarray]:
    """The spare row of little bits: bolts and shards of hull, 12 cells of 32 x 29."""
    out = []
    rng = np.random.RandomState(515)
    x, y = _ship_grid()
    s = SHIP_SS
    for i in range(12):
        cx, cy = rng.uniform(-8, 8), rng.uniform(-8, 12)
        pts = []
        n = rng.randint(4, 7)
        for j in range(n):
            a = 2 * math.pi * j / n + rng.uniform(-0.3, 0.3)
            rr = rng.uniform(1.5, 3.6)
            pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
        m = _mask(pts)
        lay = ship_layers().copy()
        lay[..., L_EM] = 0
        lay[..., L_A] *= m
        lay[..., L_A] *= (lay[..., L_ALB].sum(-1) > 1)
        if lay[..., L_A].sum() < 0.5 * m.sum():
            # mostly off the hull: a plain bit of dark metal instead
            lay[..., L_A] = m
            lay[..., L_ALB] = np.array([120, 126, 140.0])
            lay[..., L_H] = box_blur(m, 6) * 8
            lay[..., L_SHINE] = 0.5
        lay[..., L_ALB] *= 0.75
        wsum = max(lay[..., L_A].sum(), 1.0)
        cxs = (lay[..., L_A] * np.arange(SHIP_RES)[None, :]).sum() / wsum
        cys = (lay[..., L_A] * np.arange(SHIP_RES)[:, None]).sum() / wsum
        c = 32 * s / 2 - 0.5
        rot = affine_layers(lay, 32 * s, (cxs, cys), (c, c), i * 0.9, 2.0, 2.0)
        out.append(shade_layers(rot, s))
    return out


# ---------------------------------------------------------------------------------------------
# Shield ring: a thin energy ring with a soft glow; its middle stays empty.
# ---------------------------------------------------------------------------------------------

RING_CENTRE = (35.0, 36.0)  # in the ring picture's own coordinates (70 x 70)
RING_RADIUS = 29.0
RING_OUTER = 31.6


def shield_ring(ss: int = 4) -> np.ndarray:
    size = 70 * ss
    ys, xs = np.mgrid[0:size, 0:size].astype(np.float64)
    x = (xs + 0.5) / ss - RING_CENTRE[0]
    y = (ys + 0.5) / ss - RING_CENTRE[1]
    r = np.hypot(x, y)
    th = np.arctan2(y, x)
    noise = Perlin(333)
    shimmer = noise.fbm2(np.cos(th) * 3.0, np.sin(th) * 3.0, 3, 1.0)
    d = r - RING_RADIUS
    core = np.exp(-((d / 0.95) ** 2))
    glow_out = np.exp(-((np.maximum(d, 0) / 1.5) ** 2))
    glow_in = np.exp(-((np.minimum(d, 0) / 1.0) ** 2))
    glow = np.where(d > 0, glow_out, glow_in)
    # brighter nodes spaced round the ring, like the cells of a force field
    nodes = np.abs(np.cos(3 * th + 0.4)) ** 12
    # a sheen where the fixed light catches the upper left of the ring
    sheen = np.clip(-(np.cos(th) * LIGHT[0] + np.sin(th) * LIGHT[1]), 0, 1) ** 2
    inten = (core * (0.9 + 0.25 * shimmer + 0.35 * nodes + 0.3 * sheen)
             + 0.6 * glow * (0.7 + 0.5 * shimmer))
    inten = np.clip(inten, 0, 1.3)
    col = ramp(inten, [(0.0, (0, 10, 40)), (0.35, (20, 90, 200)), (0.7, (70, 200, 255)),
                       (1.0, (200, 250, 255)), (1.3, (255, 255, 255))])
    a = smoothstep(0.10, 0.22, inten) * (r < RING_OUTER)
    rgba = np.concatenate([col * a[..., None], a[..., None]], axis=-1)
    return downsample(rgba, ss)


# ---------------------------------------------------------------------------------------------
# Status panel pictures: digits, the "LEVEL#" label, the "speed" label with the gear box.
# ---------------------------------------------------------------------------------------------

# A bold 8 x 11 pixel font for the digits: crisp at 1:1, which is how the panel shows them.
DIGIT_FONT = {
    "0": [".XXXXXX.", "XXXXXXXX", "XX....XX", "XX...XXX", "XX..XXXX", "XX.XX.XX", "XXXX..XX",
          "XXX...XX", "XX....XX", "XXXXXXXX", ".XXXXXX."],
    "1": ["..XXX...", ".XXXX...", "XX.XX...", "...XX...", "...XX...", "...XX...", "...XX...",
          "...XX...", "...XX...", "XXXXXXXX", "XXXXXXXX"],
    "2": [".XXXXXX.", "XXXXXXXX", "XX....XX", "......XX", ".....XXX", "...XXXX.", ".XXXX...",
          "XXX.....", "XX......", "XXXXXXXX", "XXXXXXXX"],
    "3": [".XXXXXX.", "XXXXXXXX", "XX....XX", "......XX", "...XXXX.", "...XXXX.", "......XX",
          "......XX", "XX....XX", "XXXXXXXX", ".XXXXXX."],
    "4": ["....XXX.", "...XXXX.", "..XX.XX.", ".XX..XX.", "XX...XX.", "XX...XX.", "XXXXXXXX",
          "XXXXXXXX", ".....XX.", ".....XX.", ".....XX."],
    "5": ["XXXXXXXX", "XXXXXXXX", "XX......", "XX......", "XXXXXXX.", "XXXXXXXX", "......XX",
          "......XX", "XX....XX", "XXXXXXXX", ".XXXXXX."],
    "6": [".XXXXXX.", "XXXXXXXX", "XX....XX", "XX......", "XXXXXXX.", "XXXXXXXX", "XX....XX",
          "XX....XX", "XX....XX", "XXXXXXXX", ".XXXXXX."],
    "7": ["XXXXXXXX", "XXXXXXXX", "......XX", ".....XX.", "....XX..", "...XX...", "...XX...",
          "..XX....", "..XX....", "..XX....", "..XX...."],
    "8": [".XXXXXX.", "XXXXXXXX", "XX....XX", "XX....XX", ".XXXXXX.", ".XXXXXX.", "XX....XX",
          "XX....XX", "XX....XX", "XXXXXXXX", ".XXXXXX."],
    "9": [".XXXXXX.", "XXXXXXXX", "XX....XX", "XX....XX", "XX....XX", "XXXXXXXX", ".XXXXXXX",
          "......XX", "XX....XX", "XXXXXXXX", ".XXXXXX."],
}
DIGIT_TOP = LAYOUT["DigitStrokeTop"]
DIGIT_ROWS = LAYOUT["DigitStrokeBottom"] - DIGIT_TOP
PANEL_TOP_COLOR = np.array([255, 255, 255.0])
PANEL_BOTTOM_COLOR = np.array([110, 196, 255.0])


def panel_gradient(rows: int) -> np.ndarray:
    t = np.linspace(0, 1, rows)[:, None]
    return PANEL_TOP_COLOR * (1 - t) + PANEL_BOTTOM_COLOR * t


def digit_glyph(k: int) -> np.ndarray:
    """16 x 11 RGBA: the glyph centred in its 16-pixel column."""
    rows = DIGIT_FONT[str(k)]
    img = np.zeros((DIGIT_ROWS, 16, 4))
    grad = panel_gradient(DIGIT_ROWS)
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch == "X":
                img[j, 4 + i, :3] = grad[j]
                img[j, 4 + i, 3] = 1.0
    return img


def text_image(text: str, fnt: ImageFont.FreeTypeFont, w: int, h: int, x: float, y: float,
               anchor: str = "ls") -> np.ndarray:
    """A coverage mask (h x w, 0..1) of text drawn with Pillow's hinted rasteriser."""
    img = Image.new("L", (w, h), 0)
    ImageDraw.Draw(img).text((x, y), text, font=fnt, fill=255, anchor=anchor)
    return np.asarray(img, dtype=np.float64) / 255.0


def level_label() -> np.ndarray:
    """76 x 16; shown stretched to 100 x 20 beside the wave digit. The capitals keep off the
    label's first two rows (they are the bottom of the explosion cells above) and span rows 2 to
    10, which the stretch puts beside the wave digit's strokes."""
    w, h = 76, 16
    m = text_image("LEVEL#", font("DejaVuSans-Bold.ttf", 12), w, h, 73, 11, "rs")
    m[:2] = 0
    grad = panel_gradient(9)
    g = np.concatenate([np.zeros((2, 3)), grad, np.repeat(grad[-1:], 5, axis=0)])
    rgba = np.zeros((h, w, 4))
    rgba[..., :3] = g[:, None, :] * m[..., None]
    rgba[..., 3] = m
    return rgba


SPEED_LABEL = LAYOUT["SpeedLabel"]
# where the gear digit lands, in the label's own coordinates: (335,15)-(351,32) on the field,
# the label being drawn from 193 x 30 into (180,10)-(363,35)
GEAR_BOX_INNER = (163.5, 6, 180.5, 26.5)


def speed_label() -> np.ndarray:
    w, h = 193, 30
    fnt = font("DejaVuSans-Bold.ttf", 19)
    # baseline on row 20: after the squeeze it lines up with the foot of the gear digit
    m = text_image("speed", fnt, w, h, 154, 20, "rs")
    g = panel_gradient(h)
    rgba = np.zeros((h, w, 4))
    rgba[..., :3] = g[:, None, :] * m[..., None]
    rgba[..., 3] = m
    # the empty box for the gear digit: a two-pixel frame just outside where the digit lands
    x0, y0, x1, y1 = 160, 3, 183, 28  # inclusive outer corners of the frame
    box = np.zeros((h, w))
    box[y0:y1 + 1, x0:x1 + 1] = 1
    box[y0 + 2:y1 - 1, x0 + 2:x1 - 1] = 0
    colour = np.array([90, 190, 255.0])
    rgba[..., :3] = np.where(box[..., None] > 0, colour, rgba[..., :3])
    rgba[..., 3] = np.maximum(rgba[..., 3], box)
    return rgba


# ---------------------------------------------------------------------------------------------
# Message cards: designed at the size they are shown (160 x 80) and resampled to their cells.
# ---------------------------------------------------------------------------------------------

def rounded_rect_mask(w: int, h: int, radius: float, inset: float = 0.0) -> np.ndarray:
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64) + 0.5
    x0, y0, x1, y1 = inset + radius, inset + radius, w - inset - radius, h - inset - radius
    dx = np.maximum(np.maximum(x0 - xs, xs - x1), 0)
    dy = np.maximum(np.maximum(y0 - ys, ys - y1), 0)
    d = np.hypot(dx, dy) - radius
    inside_box = (xs >= inset) & (xs <= w - inset) & (ys >= inset) & (ys <= h - inset)
    return np.clip(0.5 - d, 0, 1) * inside_box


def card(text: str, size: tuple[int, int], accent, text_top, text_bottom) -> np.ndarray:
    S = 4
    W, H = 160 * S, 80 * S
    accent = np.array(accent, dtype=np.float64)
    ys, xs = np.mgrid[0:H, 0:W].astype(np.float64)
    outer = rounded_rect_mask(W, H, 10 * S)
    inner = rounded_rect_mask(W, H, 7 * S, 3 * S)
    # dark glassy panel: a vertical gradient with a faint diagonal sheen
    t = ys / H
    bg = np.array([16, 22, 48.0]) * (1 - t[..., None]) + np.array([4, 6, 16.0]) * t[..., None]
    sheen = np.exp(-(((xs - ys * 1.4 - W * 0.25) / (W * 0.12)) ** 2)) * 0.35
    bg = bg + sheen[..., None] * np.array([40, 50, 80.0])
    border = np.clip(outer - inner, 0, 1)
    # the border glows brightest along its middle line
    bd = accent * 0.55 + 255 * 0.45
    col = bg * (1 - border[..., None]) + bd * border[..., None]
    # soft coloured glow just inside the border
    glow = np.clip(box_blur(border, 3 * S) * 1.6, 0, 1) * (1 - border) * inner
    col = col + glow[..., None] * accent * 0.35
    # the words, with a dark shadow below them
    fnt = font("DejaVuSans-Bold.ttf", 24 * S)
    probe = Image.new("L", (1, 1))
    bbox = ImageDraw.Draw(probe).textbbox((0, 0), text, font=fnt, anchor="ls")
    tw = bbox[2] - bbox[0]
    scale = min(1.0, (W - 26 * S) / tw)
    if scale < 1.0:
        fnt = font("DejaVuSans-Bold.ttf", int(24 * S * scale))
        bbox = ImageDraw.Draw(probe).textbbox((0, 0), text, font=fnt, anchor="ls")
    cap = -bbox[1]
    base_y = H / 2 + cap / 2 - 1 * S
    m = text_image(text, fnt, W, H, W / 2 - (bbox[0] + bbox[2]) / 2, base_y, "ls")
    shadow = np.roll(np.roll(box_blur(m, S), 2 * S, axis=0), S, axis=1)
    col = col * (1 - 0.8 * shadow[..., None])
    tg = np.clip((ys - (base_y - cap)) / cap, 0, 1)[..., None]
    tc = np.array(text_top, dtype=float) * (1 - tg) + np.array(text_bottom, dtype=float) * tg
    halo = np.clip(box_blur(m, 2 * S) * 1.5, 0, 1) * (1 - m)
    col = col + halo[..., None] * accent * 0.25
    col = col * (1 - m[..., None]) + tc * m[..., None]
    col = np.clip(col, 0, 255)
    rgba = np.concatenate([col * outer[..., None], outer[..., None]], axis=-1)
    # resample to the cell: premultiplied, with a good filter
    w, h = size
    chans = []
    for ch in range(4):
        im = Image.fromarray(rgba[..., ch].astype(np.float32), mode="F")
        chans.append(np.asarray(im.resize((w, h), Image.LANCZOS), dtype=np.float64))
    out = np.stack(chans, axis=-1)
    out[..., 3] = np.clip(out[..., 3], 0, 1)
    out[..., :3] = np.clip(out[..., :3], 0, 255)
    return out


# ---------------------------------------------------------------------------------------------
# The maker's banner, 300 x 45, drawn opaque in the bottom right corner of every frame:
# chrome letters on a dark plate, an orbit swoosh and a little ship riding it.
# ---------------------------------------------------------------------------------------------


def logo_banner() -> np.ndarray:
    S = 4
    W, H = 300 * S, 45 * S
    ys, xs = np.mgrid[0:H, 0:W].astype(np.float64)
    u, v = xs / S, ys / S  # banner pixels
    outer = rounded_rect_mask(W, H, 9 * S)
    inner = rounded_rect_mask(W, H, 8 * S, 1.2 * S)

    # plate: deep space blue, darker towards the ends, with a few faint stars
    t = v / 45.0
    plate = (np.array([10, 14, 34.0]) * (1 - t[..., None]) + np.array([3, 4, 12.0]) * t[..., None])
    vign = 1.0 - 0.55 * np.clip(np.abs(u - 150) / 150, 0, 1) ** 2
    plate = plate * vign[..., None]
    rng = np.random.RandomState(2024)
    for _ in range(26):
        sx, sy = rng.uniform(6, 294), rng.uniform(5, 40)
        b = rng.uniform(50, 150)
        d = np.hypot(u - sx, v - sy)
        plate += (np.clip(1 - d / 0.7, 0, 1) * b)[..., None] * np.array([0.8, 0.9, 1.0])
    # a thin steel rim with a brighter top edge
    rim = np.clip(outer - inner, 0, 1)
    tt = t[..., None]
    rim_col = np.array([60, 84, 128.0]) * (1 - tt) + np.array([26, 34, 58.0]) * tt
    col = plate * (1 - rim[..., None]) + rim_col * rim[..., None]

    # the orbit: an ellipse around the word, the back half behind the letters. It is the trail
    # of the little ship that rides its head at the right end.
    ox, oy, rx, ry, tilt = 138.0, 24.0, 116.0, 12.5, math.radians(-3)
    c, s = math.cos(tilt), math.sin(tilt)
    px, py = u - ox, v - oy
    ex = (c * px + s * py) / rx
    ey = (-s * px + c * py) / ry
    er = np.hypot(ex, ey)
    ang = np.arctan2(ey, ex)  # 0 at the right end, positive below
    head_phi = 0.35
    band = np.exp(-(((er - 1.0) * ry / 0.85) ** 2))
    behind = ((ang - head_phi) % (2 * math.pi)) / (2 * math.pi)  # 0 at the head
    fade = np.clip(1.0 - behind * 1.12, 0, 1) ** 1.7
    orbit = band * fade * (behind > 0.015)
    back = ey < 0  # upper half passes behind the letters
    orbit_col = (np.array([60, 170, 255.0]) * (1 - fade[..., None])
                 + np.array([225, 248, 255.0]) * fade[..., None])

    def add(mask_, colour):
        nonlocal col
        col = col + mask_[..., None] * colour

    add(orbit * back, orbit_col * 0.85)

    # the word: slanted chrome letters with a cool outer glow
    fnt = font("DejaVuSans-BoldOblique.ttf", 37 * S)
    text = "Vorn"
    probe = Image.new("L", (1, 1))
    bbox = ImageDraw.Draw(probe).textbbox((0, 0), text, font=fnt, anchor="ls")
    tw = bbox[2] - bbox[0]
    cx_text = 132 * S
    base = 35.0 * S
    m = text_image(text, fnt, W, H, cx_text - tw / 2 - bbox[0], base, "ls")
    top = base + bbox[1]
    glow = np.clip(box_blur(m, 3 * S) * 1.8, 0, 1) * (1 - m)
    add(glow, np.array([30, 110, 230.0]) * 0.7)
    edge = np.clip(box_blur(m, int(0.8 * S)) * 2.0, 0, 1) * (1 - m)
    col = col * (1 - 0.85 * edge[..., None]) + edge[..., None] * np.array([4, 8, 20.0]) * 0.85
    # chrome: bright sky above a sharp horizon, dark ground warming towards the bottom
    g = np.clip((ys - top) / (base - top), 0, 1)
    chrome = ramp(g, [(0.0, (255, 255, 255)), (0.30, (200, 220, 245)), (0.52, (120, 150, 200)),
                      (0.53, (36, 42, 70)), (0.70, (90, 80, 110)), (0.88, (230, 160, 110)),
                      (1.0, (255, 220, 170))])
    # a bevel highlight on the upper left edges of the strokes
    sh = np.roll(np.roll(m, S, axis=0), S, axis=1)
    bevel = np.clip(m - sh, 0, 1)
    chrome = chrome + bevel[..., None] * 90
    col = col * (1 - m[..., None]) + np.clip(chrome, 0, 255) * m[..., None]

    # front half of the orbit crosses over the letters
    add(orbit * (~back), orbit_col)
    # engine glow where the trail leaves the ship
    hx = ox + c * rx * math.cos(head_phi) - s * ry * math.sin(head_phi)
    hy = oy + s * rx * math.cos(head_phi) + c * ry * math.sin(head_phi)
    tx = -(-c * rx * math.sin(head_phi) - s * ry * math.cos(head_phi))
    ty = -(-s * rx * math.sin(head_phi) + c * ry * math.cos(head_phi))
    tl = math.hypot(tx, ty)
    tx, ty = tx / tl, ty / tl
    d = np.hypot(u - hx + tx * 9, v - hy + ty * 9)
    add(np.exp(-((d / 3.0) ** 2)) * 0.8, np.array([150, 220, 255.0]))
    col = np.clip(col, 0, 255)

    rgba = downsample(np.concatenate([col * outer[..., None], outer[..., None]], axis=-1), S)
    # the little ship, nose along the orbit
    heading = math.degrees(math.atan2(-tx, -ty))
    ship = ship_icon(26, heading_deg=heading)
    sw = ship.shape[0]
    sx0, sy0 = int(round(hx - sw / 2)), int(round(hy - sw / 2))
    region = rgba[sy0:sy0 + sw, sx0:sx0 + sw]
    a = ship[..., 3:4]
    region[..., :3] = ship[..., :3] + region[..., :3] * (1 - a)
    return rgba


def ship_icon(size: int, heading_deg: float) -> np.ndarray:
    """The ship at any size and angle (counter-clockwise degrees), premultiplied RGBA."""
    lay = ship_layers()
    c = SHIP_RES / 2 - 0.5
    res = size * SHIP_SS
    k = size / 64.0
    rot = affine_layers(lay, res, (c, c), (res / 2 - 0.5, res / 2 - 0.5), math.radians(heading_deg),
                        k, k)
    rot[..., L_H] *= k
    return shade_layers(rot, SHIP_SS)


# ---------------------------------------------------------------------------------------------
# Sheet assembly, palette and checks
# ---------------------------------------------------------------------------------------------


class Sheet:
    """True-colour sheet plus a mask of the pixels that belong to a picture ("ink")."""

    def __init__(self):
        self.rgb = np.zeros((SHEET_H, SHEET_W, 3))
        self.ink = np.zeros((SHEET_H, SHEET_W), dtype=bool)

    def place(self, rgba: np.ndarray, x: int, y: int, threshold: float = 0.5,
              keep_bottom_left: bool = False):
        """Puts a premultiplied RGBA picture at (x, y). Pixels below `threshold` coverage stay
        background; the others take their colour over black, so soft edges darken instead of
        fading to the background colour."""
        h, w = rgba.shape[:2]
        assert 0 <= x and x + w <= SHEET_W and 0 <= y and y + h <= SHEET_H, (x, y, w, h)
        m = rgba[..., 3] >= threshold
        if not keep_bottom_left:
            m[h - 1, 0] = False
        dst = self.rgb[y:y + h, x:x + w]
        dst[m] = np.clip(rgba[..., :3][m], 0, 255)
        self.ink[y:y + h, x:x + w] |= m

    def place_cells(self, frames, top: int, cell_w: int, cell_h: int, columns: int,
                    threshold: float = 0.5):
        for f, img in enumerate(frames):
            self.place(img, (f % columns) * cell_w, top + (f // columns) * cell_h, threshold)


def quantise(sheet: Sheet, colours: int = 255, iterations: int = 12):
    """Palette of the background entry plus `colours` entries fitted to the picture pixels by
    weighted k-means (median-cut start); returns (indexes, palette)."""
    pix = np.clip(np.round(sheet.rgb[sheet.ink]), 0, 255).astype(np.int64)
    packed = (pix[:, 0] << 16) | (pix[:, 1] << 8) | pix[:, 2]
    uniq, inverse, counts = np.unique(packed, return_inverse=True, return_counts=True)
    u = np.stack([(uniq >> 16) & 255, (uniq >> 8) & 255, uniq & 255], axis=1).astype(np.float64)
    w = counts.astype(np.float64)
    # a deterministic start: Pillow's median cut over the picture pixels
    strip = Image.fromarray(pix.astype(np.uint8).reshape(1, -1, 3), "RGB")
    pal = strip.quantize(colours, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    start = np.array(pal.getpalette()[: colours * 3], dtype=np.float64).reshape(-1, 3)
    if len(start) < colours:
        start = np.concatenate([start, np.repeat(start[-1:], colours - len(start), axis=0)])
    cent = start
    # weigh green a little higher than blue, roughly as the eye does
    wgt = np.array([1.0, 1.2, 0.8])

    def nearest(points, centres):
        best = np.zeros(len(points), dtype=np.int64)
        bestd = np.full(len(points), np.inf)
        for i0 in range(0, len(centres), 32):
            c = centres[i0:i0 + 32]
            d = (((points[:, None, :] - c[None, :, :]) ** 2) * wgt).sum(-1)
            j = d.argmin(1)
            dj = d[np.arange(len(points)), j]
            better = dj < bestd
            best[better] = j[better] + i0
            bestd[better] = dj[better]
        return best

    for _ in range(iterations):
        lab = nearest(u, cent)
        sums = np.zeros_like(cent)
        np.add.at(sums, lab, u * w[:, None])
        tot = np.bincount(lab, weights=w, minlength=len(cent))
        used = tot > 0
        cent[used] = sums[used] / tot[used][:, None]
    cent = np.clip(np.round(cent), 0, 255).astype(np.int64)
    # the background colour belongs to the background alone
    cent[(cent == BG).all(axis=1)] = (2, 2, 2)
    lab = nearest(u, cent.astype(np.float64))

    idx = np.zeros((SHEET_H, SHEET_W), dtype=np.uint8)
    idx[sheet.ink] = (lab[inverse] + 1).astype(np.uint8)
    palette = [BG] + [tuple(int(c) for c in row) for row in cent]
    return idx, palette


# Regions of cells whose bottom-left pixel is the transparent colour, as (top, cell w, cell h,
# columns, count)
CELL_REGIONS = [(name, *LAYOUT[key]) for name, key in (
    ("ship", "ShipCells"),
    ("asteroid", "AsteroidCells"),
    ("fragment 1", "Fragment1Cells"),
    ("fragment 2", "Fragment2Cells"),
    ("fragment 3", "Fragment3Cells"),
    ("splinter", "SplinterCells"),
    ("explosion", "ExplosionCells"),
    ("debris 1", "Debris1Cells"),
    ("debris 2", "Debris2Cells"),
    ("debris 3", "Debris3Cells"),
    ("debris 4", "Debris4Cells"),
)]
DEBRIS_ROWS = [LAYOUT[f"Debris{i}Cells"] for i in range(1, 5)]
SINGLE_PICTURES = {
    "level label": LAYOUT["LevelLabel"],
    "shield ring": LAYOUT["ShieldRing"],
    "logo": LAYOUT["Logo"],
    "card Problems?": LAYOUT["CardProblems"],
    "card Good Luck!": LAYOUT["CardGoodLuck"],
    "card The End...": LAYOUT["CardTheEnd"],
    "speed label": SPEED_LABEL,
}
WAVE_GLYPHS, SCORE_GLYPHS = LAYOUT["WaveGlyphs"], LAYOUT["ScoreGlyphs"]
GLYPH_W, GLYPH_COLUMNS, DIGITS = LAYOUT["GlyphWidth"], LAYOUT["GlyphColumns"], LAYOUT["DigitCount"]
# the score and gear cells reach down to this row (exclusive)
SCORE_CELLS_BOTTOM = SCORE_GLYPHS.top + SCORE_GLYPHS.height
# the ring's drawing starts below the score cells, inside its region
RING_ART = (LAYOUT["ShieldRing"][0], SCORE_CELLS_BOTTOM + 1, LAYOUT["ShieldRing"][2],
            LAYOUT["ShieldRing"][3] - 1)


def _grid_bounds(g: sheet_layout.CellGrid) -> tuple[int, int, int, int]:
    rows = (g.count + g.columns - 1) // g.columns
    return (0, g.top, g.columns * g.width, g.top + rows * g.height)


# everything a picture may cover (the rest of the sheet is background)
ALLOWED = [
    # ship, asteroid, fragments, splinter, explosion (but its bottom rows)
    (0, 0, SHEET_W, WAVE_GLYPHS.top),
    *[(GLYPH_W * k, DIGIT_TOP, GLYPH_W * k + GLYPH_W, DIGIT_TOP + DIGIT_ROWS) for k in range(DIGITS)],
    LAYOUT["LevelLabel"],
    RING_ART,  # the ring keeps below the score cells
    LAYOUT["Logo"],
    LAYOUT["CardProblems"], LAYOUT["CardGoodLuck"],
    # debris rows and the spare row of small debris
    (0, LAYOUT["Debris1Cells"].top, SHEET_W, LAYOUT["SpareDebris"][3]),
    LAYOUT["CardTheEnd"], SPEED_LABEL,
]


def check(idx: np.ndarray, palette) -> None:
    pal = np.array(palette)
    rgb = pal[idx]
    is_bg = (rgb == BG).all(axis=-1)
    # the background colour is one palette entry used by nothing else
    assert tuple(pal[0]) == BG
    assert not (pal[1:] == BG).all(axis=1).any(), "a picture colour equals the background"
    assert (is_bg == (idx == 0)).all()
    # every cell's bottom-left pixel is background, so the colour key is the background
    for name, top, cw, ch, cols, count in CELL_REGIONS:
        for f in range(count):
            x, y = (f % cols) * cw, top + (f // cols) * ch + ch - 1
            assert is_bg[y, x], f"{name} cell {f}: bottom-left pixel ({x},{y}) is not background"
    for name, (l, t, r, b) in SINGLE_PICTURES.items():
        assert is_bg[b - 1, l], f"{name}: bottom-left pixel is not background"
    for k in range(GLYPH_COLUMNS):  # the bottom-left pixels of the wave and the score cells
        x = GLYPH_W * k
        assert is_bg[WAVE_GLYPHS.top + WAVE_GLYPHS.height - 1, x]
        assert is_bg[SCORE_GLYPHS.top + SCORE_GLYPHS.height - 1, x]
    # pictures stay inside their regions
    allowed = np.zeros_like(is_bg)
    for l, t, r, b in ALLOWED:
        allowed[t:b, l:r] = True
    stray = ~is_bg & ~allowed
    assert not stray.any(), f"picture pixels outside the regions, e.g. at {np.argwhere(stray)[0]}"
    # explosion cells: the bottom six rows are cut as the top of the wave cells
    explosion_bottom = _grid_bounds(LAYOUT["ExplosionCells"])[3]
    assert is_bg[WAVE_GLYPHS.top:explosion_bottom, :].all(), "explosion reaches its bottom six rows"
    # score and gear cells (y 942..962): only the digit strokes, rows 944..954
    digits_right = GLYPH_W * DIGITS
    assert is_bg[SCORE_GLYPHS.top:DIGIT_TOP, 0:digits_right].all()
    assert is_bg[DIGIT_TOP + DIGIT_ROWS:SCORE_CELLS_BOTTOM + 1, 0:GLYPH_W * GLYPH_COLUMNS].all()
    # the ring keeps clear of rows 959..962
    ring = LAYOUT["ShieldRing"]
    assert is_bg[ring[1]:SCORE_CELLS_BOTTOM + 1, ring[0]:ring[2]].all()
    # each digit has its strokes, and nothing else lies in its column
    for k in range(DIGITS):
        column = is_bg[DIGIT_TOP:DIGIT_TOP + DIGIT_ROWS, GLYPH_W * k:GLYPH_W * k + GLYPH_W]
        assert (~column).sum() > 20, f"digit {k} is missing"
    # the debris rows end on an empty cell
    for g in DEBRIS_ROWS:
        top, cw, cols = g.top, g.width, g.columns
        last = (cols - 1) * cw
        assert is_bg[top:top + cw, last:last + cw].all(), f"last debris cell at {top} not empty"
        assert not is_bg[top:top + cw, 0:cw].all(), f"first debris cell at {top} empty"
    # every animation cell shows something
    for name, top, cw, ch, cols, count in CELL_REGIONS:
        if name.startswith("debris"):
            continue
        for f in range(count):
            x, y = (f % cols) * cw, top + (f // cols) * ch
            assert (~is_bg[y:y + ch, x:x + cw]).sum() > cw * ch // 20, f"{name} cell {f} empty"
    # the gear digit lands inside an empty box framed by the label
    gl, gt, gr, gb = GEAR_BOX_INNER
    l, t = SPEED_LABEL[0], SPEED_LABEL[1]
    x0, y0, x1, y1 = int(l + gl), int(t + gt), int(math.ceil(l + gr)), int(math.ceil(t + gb))
    assert is_bg[y0:y1, x0:x1].all(), "gear box is not empty"
    assert not is_bg[y0 - 3, x0:x1].all() and not is_bg[y1 + 1, x0:x1].all()
    assert not is_bg[y0:y1, x0 - 3].all() and not is_bg[y0:y1, x1 + 1].all()


def render_sheet() -> Sheet:
    sh = Sheet()
    lay = ship_layers()
    def cells(frames, key: str, **kw):
        g = LAYOUT[key]
        assert len(frames) == g.count, (key, len(frames))
        sh.place_cells(frames, g.top, g.width, g.height, g.columns, **kw)

    def at(key: str) -> tuple[int, int]:
        return LAYOUT[key][0], LAYOUT[key][1]

    cells([ship_frame(lay, f) for f in range(LAYOUT["ShipCells"].count)], "ShipCells")
    cells(asteroid_frames(), "AsteroidCells")
    for i, shape in enumerate(FRAGMENT_SHAPES):
        cells(fragment_frames(shape), f"Fragment{i + 1}Cells")
    cells(splinter_frames(), "SplinterCells")
    cells([explosion_cell(k) for k in range(LAYOUT["ExplosionCells"].count)], "ExplosionCells",
          threshold=0.3)
    for k in range(DIGITS):
        sh.place(digit_glyph(k), GLYPH_W * k, DIGIT_TOP, keep_bottom_left=True)
    sh.place(level_label(), *at("LevelLabel"), threshold=0.12)
    sh.place(shield_ring(), *at("ShieldRing"))
    sh.place(logo_banner(), *at("Logo"), threshold=0.5)
    problems, good_luck, the_end = (LAYOUT[k] for k in ("CardProblems", "CardGoodLuck",
                                                        "CardTheEnd"))
    sh.place(card("Problems?", (problems[2] - problems[0], problems[3] - problems[1]),
                  (255, 84, 60), (255, 246, 210), (255, 150, 70)), *at("CardProblems"))
    sh.place(card("Good Luck!", (good_luck[2] - good_luck[0], good_luck[3] - good_luck[1]),
                  (80, 255, 150), (235, 255, 240), (90, 230, 170)), *at("CardGoodLuck"))
    sh.place(card("The End...", (the_end[2] - the_end[0], the_end[3] - the_end[1]),
                  (255, 200, 80), (255, 252, 230), (255, 196, 90)), *at("CardTheEnd"))
    cells(debris_frames("wing", 6), "Debris1Cells")
    cells(debris_frames("nose", 6), "Debris2Cells")
    cells(debris_frames("plate", 12), "Debris3Cells")
    cells(debris_frames("engine", 12), "Debris4Cells")
    spare = LAYOUT["SpareDebris"]
    for i, img in enumerate(small_debris_frames()):
        sh.place(img[1:1 + spare[3] - spare[1]], 32 * i, spare[1])
    sh.place(speed_label(), SPEED_LABEL[0], SPEED_LABEL[1], threshold=0.12)
    return sh


def write_previews(idx: np.ndarray, palette, out_dir: str) -> None:
    """Writes the sheet 2x on black, and the sheet colour-keyed over a star field."""
    pal = np.array(palette, dtype=np.uint8)
    rgb = pal[idx]
    Image.fromarray(rgb).resize((SHEET_W * 2, SHEET_H * 2), Image.NEAREST).save(
        os.path.join(out_dir, "main_sheet_preview.png"))
    rng = np.random.RandomState(5)
    sky = np.zeros((SHEET_H, SHEET_W, 3))
    yy = np.linspace(0, 1, SHEET_H)[:, None, None]
    sky[:] = np.array([4, 6, 18.0]) * (1 - yy) + np.array([14, 6, 26.0]) * yy
    for _ in range(900):
        x, y = rng.randint(0, SHEET_W), rng.randint(0, SHEET_H)
        sky[y, x] = rng.uniform(80, 255)
    out = np.where((idx == 0)[..., None], sky, rgb)
    Image.fromarray(out.astype(np.uint8)).resize((SHEET_W * 2, SHEET_H * 2), Image.NEAREST).save(
        os.path.join(out_dir, "main_sheet_stars.png"))


def build(preview_dir: str | None = None) -> str:
    sheet = render_sheet()
    idx, palette = quantise(sheet)
    check(idx, palette)
    if preview_dir:
        write_previews(idx, palette, preview_dir)
    return save_bmp8(idx, palette, "main_sheet.bmp")


if __name__ == "__main__":
    args = sys.argv[1:]
    preview = None
    if args[:1] == ["--preview"]:
        preview = args[1] if len(args) > 1 else "/tmp"
    print(build(preview))
