"""Plans which crop goes in which bed, moving each family on every year."""

FAMILIES = ["legumes", "brassicas", "roots", "potatoes"]

BEDS = {
    "north 1": "potatoes",
    "north 2": "legumes",
    "north 3": "brassicas",
    "east": "roots",
}


def next_family(family):
    """The family that follows this one in the rotation."""
    return FAMILIES[(FAMILIES.index(family) + 1) % len(FAMILIES)]


def plan(beds, years=1):
    """The beds' families after the given number of years."""
    for _ in range(years):
        beds = {bed: next_family(family) for bed, family in beds.items()}
    return beds


if __name__ == "__main__":
    for bed, family in sorted(plan(BEDS).items()):
        print(f"{bed:10} {family}")
