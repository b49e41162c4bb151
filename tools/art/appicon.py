# The app icon: Plim on an accent tile, for menus, launchers and windows; and
# the one-colour cloud for places that draw symbolic icons (the tray).
# Run from resources/: writes icons/plimvale.svg, icons/plimvale-symbolic.svg
# and the PNG sizes of the hicolor theme, rendered from the SVG.
import os, subprocess
OUT, BODY_TOP, BODY_BOTTOM, CHEEK, EYE = "#3F3A8F", "#FFFFFF", "#E6E1FF", "#FFB59E", "#24265A"
# Plim's outline, as tools/art/mascot.py draws it.
BODY = ("M56 152 C30 152 22 120 44 110 C40 80 72 64 94 78 C104 52 146 54 152 86 "
        "C178 88 184 124 162 136 C164 148 156 152 146 152 Z")

ACCENT_LIGHT = '#5B4BEB'
ACCENT_DARK = '#9C90FF'

# The cloud's outline spans x 22-184, y 56-152 in the mascot's 200 grid:
# centred on a 256 tile it sits slightly high, leaving room for its shadow.
face = (f'<ellipse cx="72" cy="128" rx="8" ry="5" fill="{CHEEK}" fill-opacity="0.85"/>'
        f'<ellipse cx="132" cy="128" rx="8" ry="5" fill="{CHEEK}" fill-opacity="0.85"/>'
        f'<ellipse cx="86" cy="112" rx="7" ry="9.5" fill="{EYE}"/><circle cx="88.5" cy="108.5" r="2.6" fill="#FFFFFF"/>'
        f'<ellipse cx="118" cy="112" rx="7" ry="9.5" fill="{EYE}"/><circle cx="120.5" cy="108.5" r="2.6" fill="#FFFFFF"/>'
        f'<path d="M92 128 Q102 139 112 128" fill="none" stroke="{EYE}" stroke-width="5" stroke-linecap="round"/>')

app = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256" width="256" height="256">\n'
       '<defs>'
       f'<linearGradient id="tile" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{ACCENT_DARK}"/>'
       f'<stop offset="1" stop-color="{ACCENT_LIGHT}"/></linearGradient>'
       f'<linearGradient id="body" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{BODY_TOP}"/>'
       f'<stop offset="1" stop-color="{BODY_BOTTOM}"/></linearGradient></defs>\n'
       '<rect x="16" y="16" width="224" height="224" rx="52" fill="url(#tile)"/>\n'
       '<rect x="16.5" y="16.5" width="223" height="223" rx="51.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.25"/>\n'
       '<g transform="translate(128 134) scale(1.12) translate(-103 -104)">'
       '<ellipse cx="103" cy="166" rx="62" ry="8" fill="#24265A" fill-opacity="0.28"/>'
       f'<path d="{BODY}" fill="url(#body)" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
       + face +
       '<path d="M160 44 C162 54 164 56 174 58 C164 60 162 62 160 72 C158 62 156 60 146 58 C156 56 158 54 160 44 Z" fill="#F7C873"/>'
       '</g>\n</svg>\n')

# One colour, for the desktop to tint: the cloud's outline with two eyes, on
# the 16 grid of symbolic icons.
symbolic = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">\n'
            '<g transform="translate(-1.54 -1.64) scale(0.0926)" fill="#bebebe">'
            f'<path fill-rule="evenodd" d="{BODY} M78 100 a9 12 0 1 0 0.01 0 Z M116 100 a9 12 0 1 0 0.01 0 Z"/>'
            '</g>\n</svg>\n')

os.makedirs('icons', exist_ok=True)
open('icons/plimvale.svg', 'w').write(app)
open('icons/plimvale-symbolic.svg', 'w').write(symbolic)
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    subprocess.run(['rsvg-convert', '-w', str(size), '-h', str(size), '-o',
                    f'icons/plimvale-{size}.png', 'icons/plimvale.svg'], check=True)
print('ok')
