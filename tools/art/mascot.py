# Plim, the small cloud: one body, one face kit, and what each pose holds.
import os
OUT = '#3F3A8F'      # outline
BODY_TOP = '#FFFFFF'
BODY_BOTTOM = '#E6E1FF'
CHEEK = '#FFB59E'
EYE = '#24265A'
ACCENT = '#6E5CFF'
HEART = '#FF6F8E'
WOOD = '#C98B5A'
STRAW = '#F7C873'
DROP = '#5BC8F5'
LW = 5

BODY = ("M56 152 C30 152 22 120 44 110 C40 80 72 64 94 78 C104 52 146 54 152 86 "
        "C178 88 184 124 162 136 C164 148 156 152 146 152 Z")

def head(extra_defs=''):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200" width="200" height="200">\n'
            '<defs><linearGradient id="body" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{BODY_TOP}"/><stop offset="1" stop-color="{BODY_BOTTOM}"/>'
            f'</linearGradient>{extra_defs}</defs>\n')

def body():
    return (f'<ellipse cx="100" cy="170" rx="52" ry="7" fill="{ACCENT}" fill-opacity="0.16"/>\n'
            f'<path d="{BODY}" fill="url(#body)" stroke="{OUT}" stroke-width="{LW}" stroke-linejoin="round"/>\n')

def limb(d):
    # An arm: outline stroke, then the body colour inside it, ending in a round mitten.
    x, y = d.split()[-2:]
    return (f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="16" stroke-linecap="round"/>\n'
            f'<path d="{d}" fill="none" stroke="#F4F2FF" stroke-width="8" stroke-linecap="round"/>\n'
            f'<circle cx="{x}" cy="{y}" r="8.5" fill="#F4F2FF" stroke="{OUT}" stroke-width="4"/>\n')

def cheeks():
    return (f'<ellipse cx="72" cy="128" rx="8" ry="5" fill="{CHEEK}" fill-opacity="0.75"/>\n'
            f'<ellipse cx="132" cy="128" rx="8" ry="5" fill="{CHEEK}" fill-opacity="0.75"/>\n')

def open_eyes(dx=0, dy=0):
    s = ''
    for cx in (86, 118):
        s += f'<ellipse cx="{cx+dx}" cy="{114+dy}" rx="5.5" ry="7.5" fill="{EYE}"/>\n'
        s += f'<circle cx="{cx+dx+2}" cy="{111+dy}" r="2" fill="#FFFFFF"/>\n'
    return s

def arc_eyes(up=True):
    # up: happy arcs (^ ^); down: closed, sleeping.
    s = ''
    for cx in (86, 118):
        d = f"M{cx-7} 116 Q{cx} 106 {cx+7} 116" if up else f"M{cx-7} 112 Q{cx} 121 {cx+7} 112"
        s += f'<path d="{d}" fill="none" stroke="{EYE}" stroke-width="4" stroke-linecap="round"/>\n'
    return s

def smile(wide=False):
    if wide:
        return (f'<path d="M90 127 Q102 146 114 127 Z" fill="{EYE}" stroke="{EYE}" stroke-width="3" stroke-linejoin="round"/>\n'
                f'<path d="M96 135 Q102 140 108 135" fill="none" stroke="{CHEEK}" stroke-width="3" stroke-linecap="round"/>\n')
    return f'<path d="M93 128 Q102 137 111 128" fill="none" stroke="{EYE}" stroke-width="4" stroke-linecap="round"/>\n'

def sparkle(x, y, r, color=STRAW):
    k = 0.22 * r
    d = (f"M{x} {y-r} C{x+k} {y-k} {x+k} {y-k} {x+r} {y} C{x+k} {y+k} {x+k} {y+k} {x} {y+r} "
         f"C{x-k} {y+k} {x-k} {y+k} {x-r} {y} C{x-k} {y-k} {x-k} {y-k} {x} {y-r} Z")
    return f'<path d="{d}" fill="{color}"/>\n'

def heart(cx, cy, s, color=HEART):
    d = (f"M{cx} {cy+s*0.9} C{cx-s*1.3} {cy+s*0.1} {cx-s*1.1} {cy-s*0.9} {cx-s*0.5} {cy-s*0.9} "
         f"C{cx-s*0.2} {cy-s*0.9} {cx} {cy-s*0.7} {cx} {cy-s*0.45} "
         f"C{cx} {cy-s*0.7} {cx+s*0.2} {cy-s*0.9} {cx+s*0.5} {cy-s*0.9} "
         f"C{cx+s*1.1} {cy-s*0.9} {cx+s*1.3} {cy+s*0.1} {cx} {cy+s*0.9} Z")
    return f'<path d="{d}" fill="{color}" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>\n'

poses = {}

# Waving: one arm up with two motion ticks beside the hand.
# Arms that reach out from behind are drawn before the body, so it hides their roots.
poses['Idle'] = (limb("M54 128 Q36 136 34 146") + limb("M152 124 Q182 114 180 78") + body()
                 + f'<path d="M188 66 l7 -6 M191 80 l8 0" stroke="{ACCENT}" stroke-width="4" stroke-linecap="round"/>\n'
                 + cheeks() + open_eyes() + smile())

# Writing a name: a label card below, a pencil in hand, eyes on the work.
poses['Naming'] = (limb("M52 128 Q40 140 50 150") + body()
                   + f'<rect x="58" y="150" width="84" height="30" rx="8" fill="#FFFFFF" stroke="{OUT}" stroke-width="4"/>\n'
                   + f'<path d="M70 165 h30" stroke="{ACCENT}" stroke-width="5" stroke-linecap="round"/>\n'
                   + f'<path d="M150 128 L124 164" stroke="{OUT}" stroke-width="14" stroke-linecap="round"/>\n'
                   + f'<path d="M150 128 L124 164" stroke="{STRAW}" stroke-width="7" stroke-linecap="round"/>\n'
                   + f'<path d="M122 161 L117 173 L128 166 Z" fill="{OUT}"/>\n'
                   + limb("M158 122 Q156 134 148 138")
                   + cheeks() + open_eyes(dx=2, dy=4)
                   + f'<path d="M96 132 Q103 137 110 132" fill="none" stroke="{EYE}" stroke-width="4" stroke-linecap="round"/>\n')

# Celebrating: both arms up, happy eyes, open smile, sparkles.
poses['Happy'] = (limb("M54 118 Q26 104 26 78") + limb("M148 118 Q176 104 176 78") + body()
                  + sparkle(26, 62, 10) + sparkle(176, 60, 12, ACCENT) + sparkle(100, 40, 8, CHEEK)
                  + sparkle(150, 36, 6) + cheeks() + arc_eyes(True) + smile(True))

# Napping: eyes closed, a calm mouth, rising z's.
def zed(x, y, s):
    return (f'<path d="M{x} {y} h{s} l{-s} {s} h{s}" fill="none" stroke="{ACCENT}" stroke-width="{max(3, s/4):.1f}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>\n')
poses['Sleeping'] = (body() + cheeks() + arc_eyes(False)
                     + f'<ellipse cx="102" cy="131" rx="4" ry="3" fill="{EYE}"/>\n'
                     + zed(148, 52, 14) + zed(168, 30, 10) + zed(184, 14, 7))

# Looking through a magnifying glass held up to one eye.
poses['Searching'] = (limb("M52 128 Q36 138 36 148") + body() + cheeks()
                      + f'<ellipse cx="86" cy="114" rx="5.5" ry="7.5" fill="{EYE}"/><circle cx="88" cy="111" r="2" fill="#FFFFFF"/>\n'
                      + f'<path d="M141 136 L166 164" stroke="{OUT}" stroke-width="12" stroke-linecap="round"/>\n'
                      + f'<circle cx="124" cy="114" r="22" fill="{DROP}" fill-opacity="0.22" stroke="{OUT}" stroke-width="6"/>\n'
                      + f'<ellipse cx="124" cy="114" rx="8" ry="10.5" fill="{EYE}"/><circle cx="127" cy="109" r="3" fill="#FFFFFF"/>\n'
                      + f'<path d="M110 100 Q114 95 120 94" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/>\n'
                      + limb("M158 126 Q166 140 156 148")
                      + f'<path d="M94 132 Q100 135 106 132" fill="none" stroke="{EYE}" stroke-width="4" stroke-linecap="round"/>\n')

# Sweeping up: a broom across the front, a little dust flying.
poses['Pliming'] = (body()
                    + f'<path d="M160 84 L110 168" stroke="{OUT}" stroke-width="11" stroke-linecap="round"/>\n'
                    + f'<path d="M160 84 L110 168" stroke="{WOOD}" stroke-width="5" stroke-linecap="round"/>\n'
                    + f'<path d="M96 160 L124 176 L112 194 L80 186 Z" fill="{STRAW}" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>\n'
                    + f'<path d="M92 178 l-4 12 M102 182 l-3 11" stroke="{OUT}" stroke-width="3" stroke-linecap="round"/>\n'
                    + f'<circle cx="58" cy="184" r="6" fill="{ACCENT}" fill-opacity="0.25"/><circle cx="44" cy="176" r="4" fill="{ACCENT}" fill-opacity="0.2"/>\n'
                    + limb("M150 112 Q160 104 152 98") + limb("M52 130 Q70 146 116 148")
                    + cheeks() + open_eyes(dx=-3, dy=3) + smile())

# Worried: raised brows, a wobbly mouth, a drop of sweat.
poses['Oops'] = (limb("M54 124 Q34 126 32 114") + limb("M148 124 Q168 126 170 114") + body()
                 + f'<path d="M76 100 L92 96 M112 96 L128 100" stroke="{EYE}" stroke-width="4" stroke-linecap="round"/>\n'
                 + cheeks() + open_eyes(dy=2)
                 + f'<path d="M90 134 Q95 128 100 134 Q105 140 110 134 Q113 130 116 133" fill="none" stroke="{EYE}" stroke-width="4" stroke-linecap="round"/>\n'
                 + f'<path d="M152 84 Q160 96 158 102 A6 6 0 0 1 146 100 Q146 94 152 84 Z" fill="{DROP}" stroke="{OUT}" stroke-width="3"/>\n')

# Hugging a heart: the heart held in front, both arms around it, eyes shut with joy.
poses['Thanks'] = (body() + cheeks() + arc_eyes(True) + smile()
                   + heart(100, 150, 24)
                   + limb("M50 128 Q62 150 82 150") + limb("M152 128 Q140 150 118 150")
                   + sparkle(40, 70, 8, HEART) + sparkle(164, 64, 10, CHEEK))

for name, content in poses.items():
    open(os.path.join('assets', 'Mascot' + name + '.svg'), 'w').write(head() + content + '</svg>\n')

# The empty-state cloud: Plim's outline at rest, no face, 88 x 60.
empty = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="16 50 172 118" width="88" height="60">\n'
         '<defs><linearGradient id="body" x1="0" y1="0" x2="0" y2="1">'
         f'<stop offset="0" stop-color="{BODY_TOP}"/><stop offset="1" stop-color="{BODY_BOTTOM}"/></linearGradient></defs>\n'
         f'<path d="{BODY}" fill="url(#body)" stroke="{OUT}" stroke-width="{LW}" stroke-linejoin="round" stroke-opacity="0.6"/>\n'
         '</svg>\n')
open(os.path.join('assets', 'EmptyCloud.svg'), 'w').write(empty)
print('ok')
