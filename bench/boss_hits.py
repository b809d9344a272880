#!/usr/bin/env python3
"""Hits a boss takes per hurled body, per swing and per bomb, as the bot plays: the figures a boss's
health is set from (docs/archetypes.md).

    bench/boss_hits.py [--level level_boss] [--seeds 1-40] [--human] [--jobs 6] [--game build/release/quorral]
                       [--unkillable BOSS]

Each seed plays the level once from a fresh progress file; a hit is counted for the hurl of the body
that struck it (the trace's BossStaticEnemy.OnHit names the blow: cause and striking body), for the
swing that carried the struck body, or for the bomb. Hits by bodies the lasso never held (figures
thrown by a blast or by a hurled body) count apart. A hurl that kills a boss is cut short by its death;
--unkillable BOSS plays a copy of the level in which that boss never dies (its fight never ends, so
the run stops at the frame limit), for the full count of every hurl's hits on it.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import shutil
import subprocess
import tempfile


def play(game, level, seed, human):
    with tempfile.TemporaryDirectory() as tmp:
        if level.endswith(".json"):
            copy = os.path.join(tmp, os.path.basename(level))
            shutil.copy(level, copy)
            level = copy
        trace = os.path.join(tmp, "trace.jsonl")
        args = [game, "--headless", "--level", level, "--autoplay", "--seed", str(seed), "--frames", "6000",
                "--until", "Level.OnLevelCompleted", "--save", os.path.join(tmp, "progress"), "--trace", trace]
        if human:
            args.append("--human")
        subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        events = []
        with open(trace) as f:
            for line in f:
                e = json.loads(line)
                events.append(e)
                if e["event"] in ("Level.OnLevelCompleted", "Level.OnLevelLosing"):
                    break  # the first play only
        return events


def tally(events):
    """(hits of each hurl that reached a boss, hits of each swing that did, bomb hits, other hits, per boss:
    [hurls that struck it, hits], won)"""
    released = {}  # body -> index of its latest hurl
    enemies = set()  # bodies that are enemies (the rest are props)
    hurls = {"enemy": collections.Counter(), "prop": collections.Counter()}
    swings = collections.Counter()
    swing = releases = 0
    bombs = other = 0
    fights = collections.defaultdict(lambda: {"hits": 0, "health": 0, "hurls": collections.Counter(), "bombs": 0})
    won = False
    for e in events:
        kind = e["event"]
        if kind == "Enemy.OnKilled":
            enemies.add(e["enemy"])
        elif kind == "Lasso.Caught":
            swing += 1
        elif kind == "Lasso.Released":
            releases += 1
            released[e["body"]] = releases
        elif kind == "BossStaticEnemy.OnHit":
            fight = fights[e["enemy"]]
            fight["hits"] = e["hits"]
            fight["health"] = e["health"]
            cause, by = e.get("cause"), e.get("by")
            if cause == "impact" and by in released:
                hurls["enemy" if by in enemies else "prop"][(by, released[by])] += 1
                fight["hurls"][(by, released[by])] += 1
            elif cause == "swing":
                swings[swing] += 1
            elif cause == "bomb":
                bombs += 1
                fight["bombs"] += 1
            else:
                other += 1
        elif kind == "Level.OnLevelCompleted":
            won = True
    return {k: list(v.values()) for k, v in hurls.items()}, list(swings.values()), bombs, other, fights, won


def histogram(values):
    counts = collections.Counter(values)
    total = sum(counts.values())
    if not total:
        return "none"
    mean = sum(values) / total
    ordered = sorted(values)
    median = ordered[total // 2]
    cells = "  ".join(f"{k}:{counts[k]}" for k in sorted(counts))
    return f"{total} (hits:count {cells}; mean {mean:.2f}, median {median})"


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--level", default="level_boss")
    p.add_argument("--seeds", default="1-40")
    p.add_argument("--human", action="store_true")
    p.add_argument("--game", default="build/release/quorral")
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--unkillable", metavar="BOSS")
    a = p.parse_args()
    first, last = (int(x) for x in a.seeds.split("-"))
    if a.unkillable:
        level = json.load(open(os.path.join("data/levels", a.level + ".json")))
        for enemy in level["enemies"]:
            if enemy["name"] == a.unkillable:
                enemy["health"] = 1000
        work = tempfile.mkdtemp()
        a.level = os.path.join(work, a.level + ".json")
        json.dump(level, open(a.level, "w"))
    hurls, swings, bombs, other, wins, plays = {"enemy": [], "prop": []}, [], 0, 0, 0, 0
    per_boss = collections.defaultdict(list)
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        played = list(pool.map(lambda seed: tally(play(a.game, a.level, seed, a.human)), range(first, last + 1)))
    for h, s, b, o, fights, won in played:
        for k in hurls:
            hurls[k] += h[k]
        swings += s
        bombs += b
        other += o
        wins += won
        plays += 1
        for name, f in fights.items():
            if f["hits"] >= f["health"] > 0:
                per_boss[name].append((len(f["hurls"]), f["bombs"], list(f["hurls"].values())))
    print(f"{a.level}: seeds {first} to {last}{' at a person pace' if a.human else ''}, {wins}/{plays} won")
    print(f"  hurled enemies that hit a boss: {histogram(hurls['enemy'])}")
    print(f"  hurled props that hit a boss: {histogram(hurls['prop'])}")
    print(f"  swings that hit a boss: {histogram(swings)}")
    print(f"  bomb hits {bombs}, hits by bodies never held {other}")
    for name in sorted(per_boss):
        fights = per_boss[name]
        print(f"  {name} killed {len(fights)} times:")
        print(f"    hits of each hurl that struck it: {histogram([h for _, _, hits in fights for h in hits])}")
        print(f"    hurls that struck it, a fight: {histogram([n for n, _, _ in fights])}")
        print(f"    bombs that struck it, a fight: {histogram([b for _, b, _ in fights])}")


if __name__ == "__main__":
    main()
