#!/usr/bin/env python3
"""Draws the default skin: writes the SVG drawings and the descriptions of
skins/default/ from one table of controls, so every rectangle in the INI
texts matches the drawing. Run it after changing the layout or the look:

    skins/default/tools/draw_skin.py

The build renders the SVGs (1x and 2x) and packs everything (packer.cpp).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)

# ---- Palette ----
BG_TOP, BG_BOTTOM = '#272c36', '#1b1f27'
EDGE, EDGE_LIGHT = '#0c0e12', '#3a4250'
GLASS, GLASS_EDGE = '#0a0d12', '#05070a'
ACCENT, ACCENT_LIGHT, ACCENT_DARK = '#3ea6ff', '#9ad7ff', '#1d5f99'
TEXT, DIM, FAINT = '#d5dce4', '#7d8796', '#4a5260'
FACE_TOP, FACE_BOTTOM = '#323946', '#262b35'
HOVER_TOP, HOVER_BOTTOM = '#3d4555', '#2e3440'
DOWN_TOP, DOWN_BOTTOM = '#1c2028', '#22262f'
ON_TOP, ON_BOTTOM = '#1f4566', '#183650'
FONT = 'DejaVu Sans'
MONO = 'DejaVu Sans Mono'

NORMAL, HOVER, DOWN, CHECKED, CHECKED_HOVER = range(5)
STATES = 5


def bgr(color):
    """A '#rrggbb' colour as the decimal 0x00BBGGRR the descriptions store."""
    r, g, b = int(color[1:3], 16), int(color[3:5], 16), int(color[5:7], 16)
    return str(r | g << 8 | b << 16)


def rect(x, y, w, h):
    return f'{x},{y},{x + w},{y + h}'


# ---- SVG pieces ----

DEFS = f'''<defs>
<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{BG_TOP}"/><stop offset="1" stop-color="{BG_BOTTOM}"/></linearGradient>
<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{FACE_TOP}"/><stop offset="1" stop-color="{FACE_BOTTOM}"/></linearGradient>
<linearGradient id="hover" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{HOVER_TOP}"/><stop offset="1" stop-color="{HOVER_BOTTOM}"/></linearGradient>
<linearGradient id="down" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{DOWN_TOP}"/><stop offset="1" stop-color="{DOWN_BOTTOM}"/></linearGradient>
<linearGradient id="on" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{ON_TOP}"/><stop offset="1" stop-color="{ON_BOTTOM}"/></linearGradient>
<linearGradient id="accent" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5cb8ff"/><stop offset="1" stop-color="#2b8ae6"/></linearGradient>
<linearGradient id="accentHover" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7cc6ff"/><stop offset="1" stop-color="#3f9bf0"/></linearGradient>
<linearGradient id="accentDown" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1f6fbf"/><stop offset="1" stop-color="#2a7fd0"/></linearGradient>
<linearGradient id="fill" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{ACCENT_DARK}"/><stop offset="1" stop-color="{ACCENT}"/></linearGradient>
<linearGradient id="fillV" x1="0" y1="1" x2="0" y2="0"><stop offset="0" stop-color="{ACCENT_DARK}"/><stop offset="1" stop-color="{ACCENT}"/></linearGradient>
<linearGradient id="thumb" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f4f7fa"/><stop offset="1" stop-color="#b9c3cf"/></linearGradient>
<linearGradient id="glass" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0f141b"/><stop offset="1" stop-color="{GLASS}"/></linearGradient>
</defs>'''


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{DEFS}\n{body}\n</svg>\n')


def panel_bg(x, y, w, h, radius=0, title=0):
    """A window panel: the body gradient, an outer edge and a light inner line."""
    out = [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{radius}" fill="url(#bg)"/>']
    if title:
        out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{title}" rx="{radius}" fill="#2d333e"/>')
        out.append(f'<rect x="{x}" y="{y + title - 1}" width="{w}" height="1" fill="{EDGE}"/>')
    return '\n'.join(out)


def glass(x, y, w, h, r=4):
    return (f'<rect x="{x + .5}" y="{y + .5}" width="{w - 1}" height="{h - 1}" rx="{r}" fill="url(#glass)" '
            f'stroke="{GLASS_EDGE}"/>'
            f'<rect x="{x + 1}" y="{y + h - 1}" width="{w - 2}" height="1" fill="#ffffff" opacity="0.06"/>')


def face(x, y, w, h, state, accent=False, r=4):
    """A button face in a state."""
    if accent:
        fill = {NORMAL: 'accent', HOVER: 'accentHover', DOWN: 'accentDown'}[state]
    else:
        fill = {NORMAL: 'face', HOVER: 'hover', DOWN: 'down', CHECKED: 'on', CHECKED_HOVER: 'on'}[state]
    out = [f'<rect x="{x + .5}" y="{y + .5}" width="{w - 1}" height="{h - 1}" rx="{r}" fill="url(#{fill})" '
           f'stroke="{EDGE}"/>']
    if state != DOWN:
        out.append(f'<rect x="{x + 2}" y="{y + 1}" width="{w - 4}" height="1" fill="#ffffff" '
                   f'opacity="{0.16 if accent else 0.08}"/>')
    if state == CHECKED_HOVER:
        out.append(f'<rect x="{x + .5}" y="{y + .5}" width="{w - 1}" height="{h - 1}" rx="{r}" fill="#ffffff" '
                   f'opacity="0.07"/>')
    return '\n'.join(out)


def icon_color(state, accent=False):
    if accent:
        return '#0b1b2b'
    return {NORMAL: TEXT, HOVER: '#ffffff', DOWN: ACCENT, CHECKED: ACCENT_LIGHT, CHECKED_HOVER: '#ffffff'}[state]


# Icons drawn in a 16 x 16 box at (x, y), scaled by s.
def icon(name, x, y, color, s=1.0):
    t = f'transform="translate({x},{y}) scale({s})"'
    stroke = f'fill="none" stroke="{color}" stroke-width="{1.6 / s:.2f}" stroke-linecap="round" stroke-linejoin="round"'
    fill = f'fill="{color}"'
    shapes = {
        'play': f'<path d="M5 3 L13 8 L5 13 Z" {fill}/>',
        'pause': f'<rect x="4" y="3" width="3" height="10" rx="0.8" {fill}/><rect x="9" y="3" width="3" height="10" rx="0.8" {fill}/>',
        'stop': f'<rect x="4" y="4" width="8" height="8" rx="1.2" {fill}/>',
        'prev': f'<rect x="3" y="4" width="2" height="8" rx="0.6" {fill}/><path d="M13 4 L6 8 L13 12 Z" {fill}/>',
        'next': f'<rect x="11" y="4" width="2" height="8" rx="0.6" {fill}/><path d="M3 4 L10 8 L3 12 Z" {fill}/>',
        'open': f'<path d="M3 10 L8 4 L13 10 Z" {fill}/><rect x="3" y="11.5" width="10" height="2" rx="0.6" {fill}/>',
        'min': f'<path d="M4 11 H12" {stroke}/>',
        'tray': f'<path d="M8 3 V10 M5 7.5 L8 10.5 L11 7.5 M3.5 13 H12.5" {stroke}/>',
        'close': f'<path d="M4.5 4.5 L11.5 11.5 M11.5 4.5 L4.5 11.5" {stroke}/>',
        'add': f'<path d="M8 3.5 V12.5 M3.5 8 H12.5" {stroke}/>',
        'remove': f'<path d="M3.5 8 H12.5" {stroke}/>',
        'sort': f'<path d="M3 4.5 H13 M3 8 H10 M3 11.5 H7" {stroke}/>',
        'list': f'<circle cx="4" cy="4.5" r="1.1" {fill}/><circle cx="4" cy="8" r="1.1" {fill}/><circle cx="4" cy="11.5" r="1.1" {fill}/><path d="M7 4.5 H13 M7 8 H13 M7 11.5 H13" {stroke}/>',
        'repeat': f'<path d="M4 9 V7 A2.5 2.5 0 0 1 6.5 4.5 H12 M10 2.5 L12 4.5 L10 6.5 M12 7 V9 A2.5 2.5 0 0 1 9.5 11.5 H4 M6 9.5 L4 11.5 L6 13.5" {stroke}/>',
        'shuffle': f'<path d="M3 5 H5.5 L10.5 11 H13 M3 11 H5.5 L10.5 5 H13 M11.5 3.5 L13 5 L11.5 6.5 M11.5 9.5 L13 11 L11.5 12.5" {stroke}/>',
        'speaker': f'<path d="M3 6 H5.5 L9 3 V13 L5.5 10 H3 Z" {fill}/><path d="M11 5.5 A3.5 3.5 0 0 1 11 10.5" {stroke}/>',
        'muted': f'<path d="M3 6 H5.5 L9 3 V13 L5.5 10 H3 Z" {fill}/><path d="M11 6 L14 10 M14 6 L11 10" {stroke}/>',
        'balance': f'<circle cx="8" cy="8" r="5" {stroke}/><path d="M8 3 A5 5 0 0 1 8 13 Z" {fill}/>',
        'menu': f'<path d="M3 9 Q5 3 7 9 T11 9 T14 7" {stroke}/>',
        'gear': f'<circle cx="8" cy="8" r="2.2" {stroke}/><path d="M8 2.5 V4.2 M8 11.8 V13.5 M2.5 8 H4.2 M11.8 8 H13.5 M4.1 4.1 L5.3 5.3 M10.7 10.7 L11.9 11.9 M4.1 11.9 L5.3 10.7 M10.7 5.3 L11.9 4.1" {stroke}/>',
        'presets': f'<path d="M4 3 H12 V13 L8 10 L4 13 Z" {stroke}/>',
        'left': f'<path d="M10 4 L6 8 L10 12" {stroke}/>',
        'right': f'<path d="M6 4 L10 8 L6 12" {stroke}/>',
        'up': f'<path d="M4 10 L8 6 L12 10" {stroke}/>',
        'down': f'<path d="M4 6 L8 10 L12 6" {stroke}/>',
        'file': f'<path d="M4 2.5 H9.5 L12.5 5.5 V13.5 H4 Z" {stroke}/>',
        'folder': f'<path d="M2.5 4.5 H6.5 L8 6 H13.5 V12.5 H2.5 Z" {stroke}/>',
        'url': f'<circle cx="8" cy="8" r="5.5" {stroke}/><path d="M2.5 8 H13.5 M8 2.5 C5 5 5 11 8 13.5 C11 11 11 5 8 2.5" {stroke}/>',
        'cd': f'<circle cx="8" cy="8" r="5.5" {stroke}/><circle cx="8" cy="8" r="1.5" {fill}/>',
        'queue': f'<path d="M3 4.5 H10 M3 8 H10 M3 11.5 H7" {stroke}/><path d="M10 9.5 L14 12 L10 14.5 Z" {fill}/>',
    }
    return f'<g {t}>{shapes[name]}</g>'


def text(x, y, s, size, color, weight='normal', anchor='start', family=FONT, spacing=0):
    extra = f' letter-spacing="{spacing}"' if spacing else ''
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" font-weight="{weight}" '
            f'fill="{color}" text-anchor="{anchor}"{extra}>{s}</text>')


def track(x, y, w, h, filled, vertical=False):
    """A slider's background: a thin groove, filled with the accent when on."""
    if vertical:
        gx, gw = x + w / 2 - 2, 4
        out = [f'<rect x="{gx}" y="{y + 1}" width="{gw}" height="{h - 2}" rx="2" fill="{GLASS}" stroke="{GLASS_EDGE}" stroke-width="0.5"/>']
        if filled:
            out.append(f'<rect x="{gx + .5}" y="{y + 1.5}" width="{gw - 1}" height="{h - 3}" rx="1.5" fill="url(#fillV)"/>')
        return '\n'.join(out)
    gy, gh = y + h / 2 - 2, 4
    out = [f'<rect x="{x + 1}" y="{gy}" width="{w - 2}" height="{gh}" rx="2" fill="{GLASS}" stroke="{GLASS_EDGE}" stroke-width="0.5"/>']
    if filled:
        out.append(f'<rect x="{x + 1.5}" y="{gy + .5}" width="{w - 3}" height="{gh - 1}" rx="1.5" fill="url(#fill)"/>')
    return '\n'.join(out)


def thumb_round(x, y, d):
    return (f'<circle cx="{x + d / 2}" cy="{y + d / 2}" r="{d / 2 - .5}" fill="url(#thumb)" stroke="#0b0d11" stroke-width="0.8"/>'
            f'<circle cx="{x + d / 2}" cy="{y + d / 2}" r="{d / 6}" fill="{ACCENT}"/>')


def thumb_bar(x, y, w, h):
    return (f'<rect x="{x + .5}" y="{y + .5}" width="{w - 1}" height="{h - 1}" rx="{h / 2 - .5}" fill="url(#thumb)" '
            f'stroke="#0b0d11" stroke-width="0.8"/>'
            f'<rect x="{x + 3}" y="{y + h / 2 - .5}" width="{w - 6}" height="1" fill="{ACCENT}"/>')


class Sheet:
    """One bitmap: its drawing and the rectangles the descriptions name."""

    def __init__(self):
        self.body = []
        self.width = self.height = 0

    def add(self, s):
        self.body.append(s)

    def grow(self, x, y, w, h):
        self.width = max(self.width, x + w)
        self.height = max(self.height, y + h)

    def svg(self):
        return svg(self.width, self.height, '\n'.join(self.body))


class Ini:
    def __init__(self, comment):
        self.sections = {}
        self.comment = comment

    def set(self, section, key, value):
        self.sections.setdefault(section, []).append((key, str(value)))

    def text(self):
        out = [f'; {line}' for line in self.comment.split('\n')]
        for name, items in self.sections.items():
            out.append(f'\n[{name}]')
            out += [f'{k}={v}' for k, v in items]
        return '\r\n'.join(out) + '\r\n'


def write(name, content):
    with open(os.path.join(OUT, name), 'w', newline='') as f:
        f.write(content)


# ---- Controls of a state-copied panel ----
# A panel is drawn once per state, one copy under the other; a control's
# state images are the same rectangle in the copies.

class Panel:
    def __init__(self, sheet, ini, name, w, h, x0, y0, draw_bg):
        self.sheet, self.ini, self.name = sheet, ini, name
        self.w, self.h, self.x0, self.y0 = w, h, x0, y0
        self.draw_bg = draw_bg
        self.controls = []  # (kind, name, x, y, w, h, draw)
        sheet.grow(x0, y0, w, h * STATES)

    def copy_origin(self, state):
        return self.x0, self.y0 + state * self.h

    def control(self, kind, name, x, y, w, h, draw, obj=True):
        self.controls.append((kind, name, x, y, w, h, draw))
        if obj:
            self.ini.set('SKIN_OBJS', name, rect(x, y, w, h))

    def render(self):
        ini = self.ini
        for state in range(STATES):
            ox, oy = self.copy_origin(state)
            self.sheet.add(f'<g transform="translate({ox},{oy})">')
            self.sheet.add(self.draw_bg(self.w, self.h))
            for kind, name, x, y, w, h, draw in self.controls:
                self.sheet.add(draw(x, y, w, h, state))
            self.sheet.add('</g>')
        ini.set('SKIN_RECTS', self.name, rect(self.x0, self.y0, self.w, self.h))
        for kind, name, x, y, w, h, draw in self.controls:
            at = lambda s: rect(self.x0 + x, self.y0 + s * self.h + y, w, h)
            if kind == 'button':
                ini.set('SKIN_RECTS', name + '_NRM', at(NORMAL))
                ini.set('SKIN_RECTS', name + '_SEL', at(HOVER))
                ini.set('SKIN_RECTS', name + '_DWN', at(DOWN))
            elif kind == 'switch':
                ini.set('SKIN_RECTS', name + '_UCH', at(NORMAL))
                ini.set('SKIN_RECTS', name + '_UCHS', at(HOVER))
                ini.set('SKIN_RECTS', name + '_CHK', at(CHECKED))
                ini.set('SKIN_RECTS', name + '_CHKS', at(CHECKED_HOVER))
            elif kind == 'slider':
                ini.set('SKIN_RECTS', name + '_BK', at(NORMAL))
                ini.set('SKIN_RECTS', name + '_BKS', at(CHECKED))
            elif kind in ('image', 'gauge'):
                ini.set('SKIN_RECTS', name, at(NORMAL))
                if kind == 'gauge':
                    ini.set('SKIN_RECTS', name + 's', at(CHECKED))


def button(icon_name, accent=False, size=1.0, r=4):
    def draw(x, y, w, h, state):
        st = {CHECKED: NORMAL, CHECKED_HOVER: HOVER}.get(state, state)
        dy = 1 if st == DOWN else 0
        s = size
        return (face(x, y, w, h, st, accent, r) +
                icon(icon_name, x + (w - 16 * s) / 2, y + (h - 16 * s) / 2 + dy, icon_color(st, accent), s))
    return draw


def flat_button(icon_name, size=0.75):
    """A small borderless button (window corner buttons)."""
    def draw(x, y, w, h, state):
        st = {CHECKED: NORMAL, CHECKED_HOVER: HOVER}.get(state, state)
        color = {NORMAL: DIM, HOVER: '#ffffff', DOWN: ACCENT}[st]
        bg = ''
        if st == HOVER:
            bg = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="3" fill="#ffffff" opacity="0.10"/>'
        if st == DOWN:
            bg = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="3" fill="#000000" opacity="0.25"/>'
        return bg + icon(icon_name, x + (w - 16 * size) / 2, y + (h - 16 * size) / 2, color, size)
    return draw


def switch(label=None, icon_name=None, on_icon=None, plain=False, size=0.75):
    def draw(x, y, w, h, state):
        on = state in (CHECKED, CHECKED_HOVER)
        hover = state in (HOVER, CHECKED_HOVER)
        color = (ACCENT_LIGHT if not hover else '#ffffff') if on else ('#ffffff' if hover else DIM)
        out = ''
        if not plain:
            out = face(x, y, w, h, CHECKED_HOVER if on and hover else CHECKED if on else HOVER if hover else NORMAL,
                       r=h / 2)
            if on:
                out += f'<circle cx="{x + 6}" cy="{y + h / 2}" r="1.6" fill="{ACCENT}"/>'
        elif hover:
            out = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="3" fill="#ffffff" opacity="0.10"/>'
        if label:
            out += text(x + w / 2 + (2 if on else 0), y + h / 2 + 3.3, label, 8.5, color, 'bold', 'middle')
        if icon_name:
            name = on_icon if (on and on_icon) else icon_name
            out += icon(name, x + (w - 16 * size) / 2 + (2 if on and not plain else 0), y + (h - 16 * size) / 2,
                        color, size)
        return out
    return draw


def slider(vertical=False):
    def draw(x, y, w, h, state):
        return track(x, y, w, h, state in (CHECKED, CHECKED_HOVER), vertical)
    return draw


def nothing(x, y, w, h, state):
    return ''


def glass_piece(x, y, w, h, state):
    return glass(x, y, w, h)


# ---- Digit and state strips ----

def digit_strip(sheet, x, y, cw, ch, size, color, glow=True, family=MONO, bg=GLASS):
    chars = '0123456789:-'
    out = [f'<rect x="{x}" y="{y}" width="{cw * 12}" height="{ch}" fill="{bg}"/>']
    for i, c in enumerate(chars):
        cx = x + i * cw + cw / 2
        base = y + ch / 2 + size * 0.36
        if glow:
            out.append(f'<text x="{cx}" y="{base}" font-family="{family}" font-size="{size}" font-weight="bold" '
                       f'fill="none" stroke="{ACCENT}" stroke-width="2.2" stroke-opacity="0.28" '
                       f'text-anchor="middle">{c}</text>')
        out.append(text(cx, base, c, size, color, 'bold', 'middle', family))
    sheet.add('\n'.join(out))
    sheet.grow(x, y, cw * 12, ch)
    return rect(x, y, cw * 12, ch)


def state_strip(sheet, x, y, cw, ch, cells, bg=GLASS):
    """cells: a list of functions drawing into (x, y) of one cell."""
    sheet.add(f'<rect x="{x}" y="{y}" width="{cw * len(cells)}" height="{ch}" fill="{bg}"/>')
    for i, draw in enumerate(cells):
        sheet.add(draw(x + i * cw, y))
    sheet.grow(x, y, cw * len(cells), ch)
    return rect(x, y, cw * len(cells), ch)


def loose(sheet, ini, section, key, x, y, w, h, body):
    sheet.add(body)
    sheet.grow(x, y, w, h)
    ini.set(section, key, rect(x, y, w, h))


# ====================================================================
# Main window
# ====================================================================

MAIN_W, MAIN_H = 392, 136
BAR = 4


def main_window():
    sheet = Sheet()
    ini = Ini('The default skin of Ruvo Classic: the main window.\n'
              'Rectangles are left,top,right,bottom in main.bmp (1x); "@2x" bitmaps are the same at twice the size.')
    ini.set('SKIN_THEMES', 'Count', 9)
    for i, (name, value) in enumerate(THEMES, 1):
        ini.set('SKIN_THEMES', f'Name{i}', name)
        ini.set('SKIN_THEMES', f'Theme{i}', value)

    def main_bg(w, h):
        return '\n'.join([
            panel_bg(0, 0, w, h, 0, 20),
            text(26, 14, 'RUVO CLASSIC', 8.5, DIM, 'bold', spacing=1.6),
            glass(8, 24, 228, 40),
            glass(8, 68, 228, 18),
            text(33, 59.5, 'kbps', 6.5, DIM), text(71, 59.5, 'kHz', 6.5, DIM),
            icon('balance', 245, 39, FAINT, 0.9),
            f'<rect x="0" y="{h - 2}" width="{w}" height="2" fill="{EDGE}"/>',
            f'<rect x="8" y="{h - 3}" width="{w - 16}" height="1" fill="#ffffff" opacity="0.04"/>',
        ])

    m = Panel(sheet, ini, 'MainForm', MAIN_W, MAIN_H, 0, 0, main_bg)
    # Title row.
    m.control('button', 'MenuBtn', 6, 3, 16, 14, flat_button('menu', 0.85))
    m.control('button', 'MinBtn', 334, 4, 14, 12, flat_button('min'))
    m.control('button', 'TrayBtn', 352, 4, 14, 12, flat_button('tray'))
    m.control('button', 'CloseBtn', 370, 4, 14, 12, flat_button('close'))
    # Display.
    m.control('image', 'SPECTRUM', 124, 28, 106, 32, nothing)
    m.control('image', 'INFOBAR', 10, 69, 224, 16, nothing)
    # Right column.
    m.control('switch', 'MuteSw', 244, 24, 18, 14, switch(icon_name='speaker', on_icon='muted', plain=True, size=0.8))
    m.control('slider', 'VolumeSlider', 266, 26, 120, 10, slider())
    m.control('slider', 'BalanceSlider', 266, 42, 120, 10, slider())
    m.control('switch', 'EqSw', 244, 58, 34, 14, switch('EQ'))
    m.control('switch', 'PlsSw', 282, 58, 34, 14, switch('PL'))
    m.control('switch', 'RepeatSw', 320, 58, 31, 14, switch(icon_name='repeat'))
    m.control('switch', 'ShuffleSw', 355, 58, 31, 14, switch(icon_name='shuffle'))
    # Seek bar and transport.
    m.control('slider', 'SeekSlider', 8, 91, 378, 10, slider())
    m.control('button', 'PrevBtn', 8, 106, 30, 24, button('prev'))
    m.control('button', 'PlayBtn', 42, 106, 38, 24, button('play', accent=True))
    m.control('button', 'PauseBtn', 84, 106, 30, 24, button('pause'))
    m.control('button', 'StopBtn', 118, 106, 30, 24, button('stop'))
    m.control('button', 'NextBtn', 152, 106, 30, 24, button('next'))
    m.control('button', 'OpenBtn', 192, 106, 30, 24, button('open'))
    m.render()

    ini.set('SKIN_OBJS', 'TimeDisplay', rect(34, 27, 84, 22))
    ini.set('SKIN_OBJS', 'Playback', rect(16, 32, 12, 12))
    ini.set('SKIN_OBJS', 'BitrateDisplay', rect(15, 53, 15, 7))
    ini.set('SKIN_OBJS', 'RateDisplay', rect(59, 53, 10, 7))
    ini.set('SKIN_OBJS', 'Player', rect(90, 53, 30, 7))
    ini.set('SKIN_OBJS', 'iArtist', rect(230, 106, 156, 12))
    ini.set('SKIN_OBJS', 'iAlbum', rect(230, 119, 156, 12))

    # Panels of the playlist area: the top panel with the tabs, the control panel.
    def top_bg(w, h):
        return (f'<rect x="0" y="0" width="{w}" height="{h}" fill="{BG_BOTTOM}"/>'
                f'<rect x="0" y="{h - 1}" width="{w}" height="1" fill="{EDGE}"/>')

    top = Panel(sheet, ini, 'TopPanel', MAIN_W, 22, 400, 0, top_bg)
    top.control('button', 'TCP', 360, 3, 15, 18, flat_button('left', 0.8), obj=False)
    top.control('button', 'TCN', 376, 3, 15, 18, flat_button('right', 0.8), obj=False)
    top.render()
    ini.set('SKIN_OBJS', 'TopPanel', rect(0, 0, MAIN_W, 22))
    ini.set('SKIN_OBJS', 'TabCtrl', rect(0, 2, MAIN_W, 20))
    ini.set('SKIN_OBJS', 'TCP', rect(0, 0, 15, 18))
    ini.set('SKIN_OBJS', 'TCN', rect(0, 0, 15, 18))

    def ctrl_bg(w, h):
        return (panel_bg(0, 0, w, h) + f'<rect x="0" y="0" width="{w}" height="1" fill="{EDGE}"/>'
                f'<rect x="0" y="1" width="{w}" height="1" fill="#ffffff" opacity="0.05"/>')

    ctrl = Panel(sheet, ini, 'plsctrl', MAIN_W, 26, 400, 22 * STATES, ctrl_bg)
    ctrl.control('button', 'AddBtn', 6, 4, 24, 18, button('add', size=0.85))
    ctrl.control('button', 'RemoveBtn', 33, 4, 24, 18, button('remove', size=0.85))
    ctrl.control('button', 'SortBtn', 60, 4, 24, 18, button('sort', size=0.85))
    ctrl.control('button', 'ListBtn', 87, 4, 24, 18, button('list', size=0.85))
    ctrl.render()
    ini.set('SKIN_OBJS', 'CountLabel', rect(120, 7, 70, 13))
    ini.set('SKIN_OBJS', 'LengthLabel', rect(196, 7, 90, 13))
    ini.set('SKIN_OBJS', 'SizeLabel', rect(292, 7, 94, 13))

    # Loose pieces, right of the panels.
    x, y = 400, (22 + 26) * STATES + 4
    bar_h = MAIN_H
    for side, bx in (('LEFT', x), ('RIGHT', x + 6)):
        edge = 0 if side == 'LEFT' else BAR - 1
        inner = BAR - 1 if side == 'LEFT' else 0

        def bar_piece(py, h, key, bx=bx, edge=edge, inner=inner):
            loose(sheet, ini, 'SKIN_RECTS', key, bx, py, BAR, h,
                  f'<rect x="{bx}" y="{py}" width="{BAR}" height="{h}" fill="{BG_BOTTOM}"/>'
                  f'<rect x="{bx + edge}" y="{py}" width="1" height="{h}" fill="{EDGE}"/>'
                  f'<rect x="{bx + inner}" y="{py}" width="1" height="{h}" fill="#ffffff" opacity="0.04"/>')
        bar_piece(y, bar_h, side + 'TOPBAR')
        bar_piece(y + bar_h + 2, 16, side + 'CENTER')
        bar_piece(y + bar_h + 20, 28, side + 'BOTBAR')
    ini.set('SKIN_WIDTHS', 'BARSIZE', BAR)
    ini.set('SKIN_WIDTHS', 'BARSIZER', BAR)

    px = x + 16
    # Thumbs.
    loose(sheet, ini, 'SKIN_RECTS', 'VolumeSlider_THM', px, y, 10, 10, thumb_round(px, y, 10))
    loose(sheet, ini, 'SKIN_RECTS', 'BalanceSlider_THM', px + 12, y, 10, 10, thumb_round(px + 12, y, 10))
    loose(sheet, ini, 'SKIN_RECTS', 'SeekSlider_THM', px + 24, y, 14, 10, thumb_bar(px + 24, y, 14, 10))
    # Digits: time, and the small ones of kbit/s and kHz.
    ini.set('SKIN_NUMERICS', 'TimeDisplay', digit_strip(sheet, px, y + 14, 14, 22, 20, ACCENT_LIGHT))
    small = digit_strip(sheet, px, y + 40, 5, 7, 7.5, TEXT, glow=False, family=FONT)
    ini.set('SKIN_NUMERICS', 'BitrateDisplay', small)
    ini.set('SKIN_NUMERICS', 'RateDisplay', small)
    # Status: stopped, playing, paused; channels: none, mono, stereo.
    ini.set('SKIN_NUMERICS', 'Playback', state_strip(sheet, px, y + 50, 12, 12, [
        lambda cx, cy: icon('stop', cx, cy, FAINT, 0.75),
        lambda cx, cy: icon('play', cx, cy, ACCENT, 0.75),
        lambda cx, cy: icon('pause', cx, cy, ACCENT_LIGHT, 0.75)]))
    ini.set('SKIN_NUMERICS', 'Player', state_strip(sheet, px, y + 64, 30, 7, [
        lambda cx, cy: '',
        lambda cx, cy: text(cx + 15, cy + 6.3, 'MONO', 6, DIM, 'bold', 'middle'),
        lambda cx, cy: text(cx + 15, cy + 6.3, 'STEREO', 6, ACCENT, 'bold', 'middle')]))

    # Playlist tabs, check marks, frame pieces and the scroll bar.
    ty = y + 76
    loose(sheet, ini, 'SKIN_RECTS', 'TAB_ACT', px, ty, 60, 18,
          f'<rect x="{px}" y="{ty}" width="60" height="18" fill="{BG_BOTTOM}"/>'
          f'<path d="M{px + .5} {ty + 18} V{ty + 4.5} Q{px + .5} {ty + .5} {px + 4.5} {ty + .5} H{px + 55.5} '
          f'Q{px + 59.5} {ty + .5} {px + 59.5} {ty + 4.5} V{ty + 18} Z" fill="#2b323e" stroke="{EDGE}"/>'
          f'<rect x="{px + 4}" y="{ty + 1}" width="52" height="2" rx="1" fill="{ACCENT}"/>')
    loose(sheet, ini, 'SKIN_RECTS', 'TAB_BK', px + 62, ty, 60, 18,
          f'<rect x="{px + 62}" y="{ty}" width="60" height="18" fill="{BG_BOTTOM}"/>'
          f'<path d="M{px + 62.5} {ty + 18} V{ty + 5.5} Q{px + 62.5} {ty + 2.5} {px + 66.5} {ty + 2.5} H{px + 117.5} '
          f'Q{px + 121.5} {ty + 2.5} {px + 121.5} {ty + 5.5} V{ty + 18} Z" fill="#20252e" stroke="{EDGE}"/>')
    cy = ty + 20
    loose(sheet, ini, 'SKIN_RECTS', 'PLS_CHECK', px, cy, 12, 12,
          f'<rect x="{px}" y="{cy}" width="12" height="12" fill="{PLS_BG}"/>'
          f'<rect x="{px + 1.5}" y="{cy + 1.5}" width="9" height="9" rx="2" fill="{ACCENT}"/>'
          f'<path d="M{px + 3.5} {cy + 6} L{px + 5.3} {cy + 8} L{px + 8.6} {cy + 4}" fill="none" stroke="#0b1b2b" '
          f'stroke-width="1.5" stroke-linecap="round"/>')
    loose(sheet, ini, 'SKIN_RECTS', 'PLS_UNCHECK', px + 14, cy, 12, 12,
          f'<rect x="{px + 14}" y="{cy}" width="12" height="12" fill="{PLS_BG}"/>'
          f'<rect x="{px + 15.5}" y="{cy + 1.5}" width="9" height="9" rx="2" fill="none" stroke="{DIM}"/>')
    fy = cy + 14
    loose(sheet, ini, 'SKIN_RECTS', 'PLSTOP', px, fy, MAIN_W, 2,
          f'<rect x="{px}" y="{fy}" width="{MAIN_W}" height="1" fill="{EDGE}"/>'
          f'<rect x="{px}" y="{fy + 1}" width="{MAIN_W}" height="1" fill="{GLASS}"/>')
    loose(sheet, ini, 'SKIN_RECTS', 'PLSBTM', px, fy + 3, MAIN_W, 2,
          f'<rect x="{px}" y="{fy + 3}" width="{MAIN_W}" height="1" fill="{GLASS}"/>'
          f'<rect x="{px}" y="{fy + 4}" width="{MAIN_W}" height="1" fill="{EDGE}"/>')
    loose(sheet, ini, 'SKIN_RECTS', 'PLSLEFT', px, fy + 6, 2, 16,
          f'<rect x="{px}" y="{fy + 6}" width="2" height="16" fill="{GLASS}"/>')
    loose(sheet, ini, 'SKIN_RECTS', 'PLSRIGHT', px + 4, fy + 6, 2, 16,
          f'<rect x="{px + 4}" y="{fy + 6}" width="2" height="16" fill="{GLASS}"/>')
    sx, sy = px, fy + 26
    for i, (name, ic) in enumerate((('SCROLLUP', 'up'), ('SCROLLDOWN', 'down'))):
        for j, st in enumerate((NORMAL, HOVER, DOWN)):
            bx, by = sx + j * 12, sy + i * 12
            col = {NORMAL: DIM, HOVER: '#ffffff', DOWN: ACCENT}[st]
            loose(sheet, ini, 'SKIN_RECTS', name + ('_NRM', '_SEL', '_DWN')[j], bx, by, 10, 10,
                  f'<rect x="{bx}" y="{by}" width="10" height="10" fill="{PLS_BG}"/>'
                  + icon(ic, bx - 1, by - 1, col, 0.75))
    ini.set('SKIN_OBJS', 'SCROLLUP', rect(0, 0, 10, 10))
    ini.set('SKIN_OBJS', 'SCROLLDOWN', rect(0, 0, 10, 10))
    loose(sheet, ini, 'SKIN_RECTS', 'SCROLLSLIDER_BK', sx + 40, sy, 10, 32,
          f'<rect x="{sx + 40}" y="{sy}" width="10" height="32" fill="{PLS_BG}"/>'
          f'<rect x="{sx + 44}" y="{sy}" width="2" height="32" fill="#1f2530"/>')
    loose(sheet, ini, 'SKIN_RECTS', 'SCROLLSLIDER_THM', sx + 52, sy, 10, 24,
          f'<rect x="{sx + 52}" y="{sy}" width="10" height="24" fill="{PLS_BG}"/>'
          f'<rect x="{sx + 54.5}" y="{sy + .5}" width="5" height="23" rx="2.5" fill="#56606f"/>')

    # Layout numbers.
    ini.set('SKIN_WIDTHS', 'MainHOff', 2)
    ini.set('SKIN_WIDTHS', 'HidePLSScroll', 0)
    ini.set('SKIN_WIDTHS', 'MinHeight', 260)
    ini.set('SKIN_WIDTHS', 'MaxHeight', 0)
    ini.set('SKIN_CFG', 'OnlyVis', 0)
    ini.set('SKIN_OPTIONS', 'SpectrumColor', bgr(ACCENT))
    ini.set('SKIN_OPTIONS', 'SpectrumPeakColor', bgr(ACCENT_LIGHT))
    ini.set('SKIN_OPTIONS', 'SpectrumYoff', 0)
    ini.set('SKIN_OPTIONS', 'SpectrumPeaks', 26)

    # Fonts and colours: the font ships in the package.
    f = lambda color, h, style=0: f'{FONT},{bgr(color)},{h},{style}'
    fonts = [
        ('INFOBAR', f(ACCENT_LIGHT, 13)),
        ('iArtist', f(TEXT, 12, 2)), ('iAlbum', f(DIM, 12)),
        ('CountLabel', f(DIM, 12)), ('LengthLabel', f(DIM, 12)), ('SizeLabel', f(DIM, 12)),
        ('PLSNRM', f(TEXT, 14)), ('PLSSEL', f('#ffffff', 14)), ('PLSCUR', f(ACCENT_LIGHT, 14, 2)),
        ('PLSBK', bgr(PLS_BG)), ('PLSActive', bgr('#233244')), ('PLSPlay', bgr(ACCENT)),
        ('PLSTABA', f('#ffffff', 12, 2)), ('PLSTABN', f(DIM, 12)), ('PLSTABC', bgr(DIM)),
        ('MenuColor', bgr('#1e232c')), ('GutterColor', bgr('#181c23')), ('SelectedColor', bgr('#2b3b52')),
        ('BorderColor', bgr('#3a4352')), ('MenuFont', f('#d5dce4', 14)),
    ]
    for k, v in fonts:
        ini.set('SKIN_FONTS', k, v)

    # Window shape (mask.bmp): rounded corners.
    ini.set('SKIN_MASK', 'TopRect', rect(0, 0, MAIN_W + 2 * BAR, 12))
    ini.set('SKIN_MASK', 'CenterRect', rect(0, 12, MAIN_W + 2 * BAR, 16))
    ini.set('SKIN_MASK', 'BottomRect', rect(0, 28, MAIN_W + 2 * BAR, 12))
    for k in ('Left', 'Top', 'Right', 'Bottom'):
        ini.set('SKIN_MASK', k, 6)

    write('main.svg', sheet.svg())
    write('main.ini', ini.text())

    mw = MAIN_W + 2 * BAR
    write('mask.svg', svg(mw, 40, f'<rect x="0" y="0" width="{mw}" height="40" rx="7" fill="#000"/>'))

    parent = Ini('Which panel each control of the main window sits on.')
    for name in ('MenuBtn', 'MinBtn', 'TrayBtn', 'CloseBtn', 'PlayBtn', 'PauseBtn', 'StopBtn', 'PrevBtn',
                 'NextBtn', 'OpenBtn', 'MuteSw', 'EqSw', 'PlsSw', 'RepeatSw', 'ShuffleSw', 'VolumeSlider',
                 'BalanceSlider', 'SeekSlider', 'TimeDisplay', 'BitrateDisplay', 'RateDisplay', 'Playback',
                 'Player', 'SPECTRUM', 'INFOBAR', 'iArtist', 'iAlbum'):
        parent.set('PARENT', name, 'MAIN')
    for name in ('AddBtn', 'RemoveBtn', 'SortBtn', 'ListBtn', 'CountLabel', 'LengthLabel', 'SizeLabel'):
        parent.set('PARENT', name, 'BTM')
    parent.set('PARENT', 'TabCtrl', 'TOP')
    write('parent.ini', parent.text())


PLS_BG = '#11151b'
# Named after what the blue accent turns into.
THEMES = [('Teal', -35), ('Indigo', 20), ('Violet', 45), ('Magenta', 70), ('Rose', 100), ('Amber', 128),
          ('Gold', 150), ('Lime', 175), ('Green', 200)]


# ====================================================================
# Equalizer window
# ====================================================================

EQ_W, EQ_H = 400, 160


def equalizer():
    sheet = Sheet()
    ini = Ini('The default skin of Ruvo Classic: the equalizer window.')

    def eq_bg(w, h):
        out = [panel_bg(0, 0, w, h, 7, 20),
               text(44, 14, 'EQUALIZER', 8.5, DIM, 'bold', spacing=1.6),
               glass(8, 24, 284, 92), glass(8, 120, 284, 34), glass(298, 122, 94, 32)]
        for db, yy in (('+12', 30), ('0', 70), ('-12', 110)):
            out.append(f'<rect x="26" y="{yy}" width="266" height="1" fill="#ffffff" opacity="0.05"/>')
            out.append(text(33, yy + 2.5, db, 6, FAINT, anchor='middle'))
        for i, name in enumerate(('BALANCE', 'SPEED', 'ECHO', 'REVERB', 'FLANGER', 'CHORUS')):
            out.append(text(300, 30 + 16 * i, name, 6, DIM, 'bold', spacing=0.6))
        out.append(text(17, 123 - 8, 'PRE', 5.5, FAINT, anchor='middle'))
        return '\n'.join(out)

    p = Panel(sheet, ini, 'Main', EQ_W, EQ_H, 0, 0, eq_bg)
    ini.set('SKIN_OBJS', 'Main', rect(0, 0, EQ_W, EQ_H))
    p.control('switch', 'EQSwitch', 8, 4, 30, 13, switch('ON'))
    p.control('button', 'lib', 330, 4, 16, 13, flat_button('presets'))
    p.control('button', 'cfg', 350, 4, 16, 13, flat_button('gear'))
    p.control('button', 'closebtn', 372, 4, 16, 13, flat_button('close'))
    p.control('slider', 'PREAMP', 12, 28, 10, 84, slider(True))
    for i in range(18):
        p.control('slider', f'RuvoSlider{i + 1}', 44 + 14 * i, 28, 10, 84, slider(True))
    for i, name in enumerate(('balance', 'speed', 'echo', 'reverb', 'flanger', 'chorus')):
        p.control('slider', name, 298, 32 + 16 * i, 94, 8, slider())
    p.control('image', 'EQVis', 10, 122, 280, 30, nothing)
    p.render()
    ini.set('SKIN_OBJS', 'DSP', rect(300, 124, 90, 28))

    x, y = 0, EQ_H * STATES + 4
    loose(sheet, ini, 'SKIN_RECTS', 'PREAMP_THM', x, y, 12, 6, thumb_bar(x, y, 12, 6))
    for i in range(18):
        ini.set('SKIN_RECTS', f'RuvoSlider{i + 1}_THM', rect(x, y, 12, 6))
    for name in ('balance', 'speed', 'echo', 'reverb', 'flanger', 'chorus'):
        ini.set('SKIN_RECTS', name + '_THM', rect(x + 14, y, 8, 8))
    sheet.add(thumb_round(x + 14, y, 8))
    sheet.grow(x + 14, y, 8, 8)
    for name in ['PREAMP'] + [f'RuvoSlider{i + 1}' for i in range(18)]:
        ini.set('SKIN_WIDTHS', name + '_HORIZONTAL', 0)
        ini.set('SKIN_WIDTHS', name + '_OFF', 1)
    ini.set('SKIN_WIDTH', 'BorderL', 0)
    ini.set('SKIN_WIDTH', 'BorderR', 0)
    ini.set('SKIN_WIDTH', 'BorderT', -1)
    ini.set('SKIN_FONTS', 'EQVISE', bgr(GLASS))
    ini.set('SKIN_FONTS', 'EQVISL', bgr(ACCENT))
    ini.set('SKIN_FONTS', 'DSP', f'{FONT},{bgr(TEXT)},12,0')
    ini.set('SKIN_FONTS', 'DSP_BK', bgr(GLASS))
    ini.set('SKIN_FONTS', 'DSP_SEL', bgr('#233244'))
    ini.set('SKIN_FONTS', 'DSP_SELFONT', f'{FONT},{bgr("#ffffff")},12,0')
    ini.set('SKIN_FONTS', 'DSP_NRMFONT', f'{FONT},{bgr(TEXT)},12,0')
    write('equa.svg', sheet.svg())
    write('equa.ini', ini.text())


# ====================================================================
# Tray control
# ====================================================================

TRAY_W, INFO_H, CTRL_H = 240, 40, 30


def tray():
    sheet = Sheet()
    ini = Ini('The default skin of Ruvo Classic: the tray control.')

    def ctrl_bg(w, h):
        return panel_bg(0, 0, w, h, 7)

    c = Panel(sheet, ini, 'trayctrl', TRAY_W, CTRL_H, 0, 0, ctrl_bg)
    ini.set('SKIN_OBJS', 'trayctrl', rect(0, 0, TRAY_W, CTRL_H))
    c.control('button', 'trayprev', 6, 4, 24, 22, button('prev', size=0.85))
    c.control('button', 'trayplay', 33, 4, 28, 22, button('play', accent=True, size=0.85))
    c.control('button', 'traypause', 64, 4, 24, 22, button('pause', size=0.85))
    c.control('button', 'traystop', 91, 4, 24, 22, button('stop', size=0.85))
    c.control('button', 'traynext', 118, 4, 24, 22, button('next', size=0.85))
    c.control('switch', 'trayrepeat', 147, 8, 18, 14, switch(icon_name='repeat', plain=True))
    c.control('switch', 'trayshuffle', 166, 8, 18, 14, switch(icon_name='shuffle', plain=True))
    c.control('slider', 'trayvol', 186, 11, 34, 8, slider())
    c.control('button', 'trayclose', 223, 8, 13, 14, flat_button('close', 0.7))
    c.render()

    def info_bg(w, h):
        return panel_bg(0, 0, w, h, 7) + glass(4, 3, w - 8, h - 6, 5)

    info = Panel(sheet, ini, 'trayinfo', TRAY_W, INFO_H, 250, 0, info_bg)
    ini.set('SKIN_OBJS', 'trayinfo', rect(0, 0, TRAY_W, INFO_H))
    info.control('image', 'trayrs', 22, 6, 166, 15, nothing)
    info.control('slider', 'trayseek', 8, 22, 224, 8, slider())
    info.control('gauge', 'traylc', 10, 31, 220, 2, lambda x, y, w, h, s: (
        f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="1" fill="{"url(#fill)" if s in (CHECKED, CHECKED_HOVER) else "#1a2029"}"/>'))
    info.control('gauge', 'trayrc', 10, 34, 220, 2, lambda x, y, w, h, s: (
        f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="1" fill="{"url(#fill)" if s in (CHECKED, CHECKED_HOVER) else "#1a2029"}"/>'))
    info.render()
    ini.set('SKIN_OBJS', 'traystatus', rect(8, 8, 10, 10))
    ini.set('SKIN_OBJS', 'traytime', rect(193, 8, 35, 10))
    ini.set('SKIN_CFG', 'RuvoGauge1', 0)
    ini.set('SKIN_CFG', 'RuvoGauge2', 0)

    x, y = 500, 0
    loose(sheet, ini, 'SKIN_RECTS', 'trayvol_THM', x, y, 8, 8, thumb_round(x, y, 8))
    loose(sheet, ini, 'SKIN_RECTS', 'trayseek_THM', x + 10, y, 12, 8, thumb_bar(x + 10, y, 12, 8))
    ini.set('SKIN_NUMERICS', 'traytime', digit_strip(sheet, x, y + 10, 7, 10, 9.5, ACCENT_LIGHT, glow=False))
    ini.set('SKIN_NUMERICS', 'traystatus', state_strip(sheet, x, y + 22, 10, 10, [
        lambda cx, cy: icon('stop', cx - 1, cy - 1, FAINT, 0.75),
        lambda cx, cy: icon('play', cx - 1, cy - 1, ACCENT, 0.75),
        lambda cx, cy: icon('pause', cx - 1, cy - 1, ACCENT_LIGHT, 0.75)]))
    ini.set('SKIN_FONTS', 'trayrs', f'{FONT},{bgr(TEXT)},12,0')
    # The title's colour when a skin has no font for it comes from pixel (70, 50).
    sheet.add(f'<rect x="70" y="50" width="1" height="1" fill="{TEXT}"/>')
    write('tray.svg', sheet.svg())
    write('tray.ini', ini.text())

    parent = Ini('Which panel of the tray control each control sits on.')
    for name in ('traystatus', 'trayrs', 'traytime', 'trayseek', 'traylc', 'trayrc'):
        parent.set('PARENT', name, 'INFO')
    for name in ('trayprev', 'trayplay', 'traypause', 'traystop', 'traynext', 'trayrepeat', 'trayshuffle',
                 'trayvol', 'trayclose'):
        parent.set('PARENT', name, 'CTRL')
    write('tray_parent.ini', parent.text())


def imglist():
    body = []
    names = ['play', 'pause', 'stop', 'queue', 'file', 'folder', 'url', 'cd']
    colors = [ACCENT, ACCENT_LIGHT, DIM, ACCENT, TEXT, TEXT, TEXT, TEXT]
    for i, (n, col) in enumerate(zip(names, colors)):
        body.append(icon(n, i * 16, 0, col))
    write('imglist.svg', svg(16 * len(names), 16, '\n'.join(body)))


if __name__ == '__main__':
    main_window()
    equalizer()
    tray()
    imglist()
