# Writes mutants of the seed drawings for the reader's fuzz run: each takes a seed and applies one to
# four faults chosen from a generator seeded by its number, so the same number gives the same mutant.
# Usage: mutate.py SEED_FOLDER OUT_FOLDER COUNT [FIRST]
import os
import random
import sys

HOSTILE_VALUES = ["", "-1", "0", "1", "2", "1e308", "-1e308", "nan", "inf", "99999999999999999999", "a/b", "x<y>|z",
                  "ENDBLK", "SECTION", "EOF", "BLOCK", "*Model_Space", "A" * 1200, "Dlažba čtvercová – žlutá", "\x01\x02",
                  "FFFFFFFFFFFFFFFF", "1F", "21", "..\\..\\..\\tmp\\x", "%%c%%d%%p", "\\U+0159", "{\\fArial;x}"]
CODES = [0, 1, 2, 3, 5, 8, 10, 20, 40, 50, 62, 66, 70, 71, 72, 90, 100, 102, 280, 281, 290, 310, 330, 340, 350, 360, 1001]


def pairs_of(text):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [[lines[i], lines[i + 1] if i + 1 < len(lines) else ""] for i in range(0, len(lines), 2)]


def handles_of(pairs):
    return [v.strip() for c, v in pairs if c.strip() in ("5", "105")] or ["1F"]


def mutate_once(pairs, rng):
    n = len(pairs)
    i = rng.randrange(n)
    kind = rng.randrange(12)
    if kind == 0:
        del pairs[i]
    elif kind == 1:
        pairs.insert(i, list(pairs[i]))
    elif kind == 2 and i + 1 < n:
        pairs[i], pairs[i + 1] = pairs[i + 1], pairs[i]
    elif kind == 3:
        pairs[i][1] = rng.choice(HOSTILE_VALUES)
    elif kind == 4:
        pairs[i][0] = "%3d" % rng.choice(CODES)
    elif kind == 5:
        del pairs[rng.randrange(i, n):]
    elif kind == 6:
        # A run of groups copied elsewhere: a record repeated or out of place.
        j = min(n, i + rng.randrange(1, 40))
        k = rng.randrange(n)
        pairs[k:k] = [list(p) for p in pairs[i:j]]
    elif kind == 7:
        # A handle named where another belongs (owners, pointers, a record owning itself).
        refs = [k for k, (c, _) in enumerate(pairs) if c.strip() in ("330", "340", "350", "360", "347", "5")]
        if refs:
            pairs[rng.choice(refs)][1] = rng.choice(handles_of(pairs))
    elif kind == 8:
        flags = [k for k, (c, _) in enumerate(pairs) if c.strip() in ("70", "90", "280", "281", "66", "71")]
        if flags:
            pairs[rng.choice(flags)][1] = str(rng.choice([0, 1, 2, 4, 8, 16, 64, 127, 255, -1, 32767, 2147483647]))
    elif kind == 9:
        refs = [k for k, (c, v) in enumerate(pairs) if c.strip() == "2" and v.strip() and not v.startswith("*")]
        ins = [k for k, (c, v) in enumerate(pairs) if c.strip() == "0" and v.strip() == "INSERT"]
        if refs and ins:
            # A block that inserts a block: self-references and cycles.
            name = pairs[rng.choice(refs)][1]
            k = rng.choice(ins)
            j = k + 1
            while j < n and pairs[j][0].strip() != "0":
                j += 1
            record = [list(p) for p in pairs[k:j]]
            for p in record:
                if p[0].strip() == "2":
                    p[1] = name
            blk = [m for m, (c, v) in enumerate(pairs) if c.strip() == "0" and v.strip() == "ENDBLK"]
            if blk:
                at = rng.choice(blk)
                pairs[at:at] = record
    elif kind == 10:
        v = pairs[i][1]
        try:
            pairs[i][1] = repr(float(v) * rng.choice([-1, 0, 1e6, 1e-6, 1e12]))
        except ValueError:
            pairs[i][1] = v[: rng.randrange(len(v) + 1)]
    else:
        pairs.insert(i, ["%3d" % rng.choice(CODES), rng.choice(HOSTILE_VALUES)])


def main():
    seeds_dir, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    first = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    seeds = sorted(f for f in os.listdir(seeds_dir) if f.endswith(".dxf"))
    texts = {s: open(os.path.join(seeds_dir, s), encoding="utf-8", errors="surrogateescape", newline="").read() for s in seeds}
    os.makedirs(out, exist_ok=True)
    for number in range(first, first + count):
        rng = random.Random(number)
        seed = seeds[number % len(seeds)]
        pairs = pairs_of(texts[seed].replace("\r\n", "\n"))
        for _ in range(rng.randrange(1, 5)):
            if pairs:
                mutate_once(pairs, rng)
        end = rng.choice(["\n"] * 8 + ["\r\n", "\r"])
        text = "".join(c + end + v + end for c, v in pairs)
        name = "%05d-%s" % (number, seed)
        with open(os.path.join(out, name), "w", encoding="utf-8", errors="surrogateescape", newline="") as f:
            f.write(text)


main()
