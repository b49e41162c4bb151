"""Predicts the tides for the harbour from the published constants."""
import math
from dataclasses import dataclass


@dataclass
class Constituent:
    name: str
    amplitude: float
    speed: float
    phase: float


def height_at(constituents, hours):
    """Water height above chart datum after the given hours."""
    return sum(c.amplitude * math.cos(math.radians(c.speed * hours - c.phase))
               for c in constituents)


def high_waters(constituents, days=1, step=0.1):
    """Times of the high waters in the coming days."""
    times, t = [], step
    while t < days * 24:
        if height_at(constituents, t - step) < height_at(constituents, t) > height_at(constituents, t + step):
            times.append(round(t, 1))
        t += step
    return times


HARBOUR = [
    Constituent("M2", 1.42, 28.984, 112.0),
    Constituent("S2", 0.48, 30.000, 141.0),
    Constituent("K1", 0.11, 15.041, 52.0),
]

if __name__ == "__main__":
    for when in high_waters(HARBOUR, days=2):
        print(f"high water after {when} hours")
