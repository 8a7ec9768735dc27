#!/usr/bin/env python3
"""Writes a JSON array of generated snapshots, shaped like an export of real
orders: names with accents, handles, Shopify ids, every tracking status,
items, notes and refresh times, some fields left out and some null.

    generate_snapshots.py COUNT OUTPUT_FILE [SEED]

The same COUNT and SEED give the same bytes.
"""

import json
import random
import sys

FIRST = ["Wrenna", "Élodie", "Søren", "Kestro", "Yem", "Øyvind", "Ana", "Matteo", "Zoë",
         "Łukasz", "Haruto", "Ngozi", "Île", "Björn", "Chiara", "Dmitri", "ßen"]
LAST = ["Holloway", "Marchand", "Adler", "Lindqvist", "Osei", "Berg", "García", "Rossi",
        "Nakamura", "Okafor", "Kowalski", "Müller", "Dubois"]
STATUSES = ["In Transit", "Shipped", "Delivered", "Return Underway", "Returned",
            "Label Created", "Out for Delivery", "Exception"]
ITEMS = ["Hoodie", "Mug", "Poster", "Canvas Tote", "Beanie", "Scarf", "Enamel Pin",
         "Gift Card", "T-Shirt", "Sticker Pack", "Notebook", "Water Bottle"]


def snapshot(rng, index):
    first, last = rng.choice(FIRST), rng.choice(LAST)
    record = {"id": f"r-{100000 + index}", "customer_name": f"{first} {last}"}
    if rng.random() < 0.8:
        record["contact_handle"] = f"{first.lower()}{rng.randrange(1000)}"
    if rng.random() < 0.3:
        record["avatar_key"] = f"avatar-{rng.randrange(10**6)}"
    if rng.random() < 0.7:
        record["shopify_customer_id"] = str(rng.randrange(10**12, 10**13))
        record["shopify_order_id"] = str(rng.randrange(10**12, 10**13))
    if rng.random() < 0.9:
        record["tracking_status"] = rng.choice(STATUSES)
        record["tracking_date"] = f"2026-{rng.randrange(1, 13):02d}-{rng.randrange(1, 29):02d}"
    record["items"] = rng.sample(ITEMS, rng.randrange(1, 4))
    if rng.random() < 0.2:
        record["notes"] = [{"date": "2026-02-27", "body": "Left with the neighbour"}]
    if rng.random() < 0.95:
        record["updated_at"] = (f"2026-{rng.randrange(1, 13):02d}-{rng.randrange(1, 29):02d}T"
                                f"{rng.randrange(24):02d}:{rng.randrange(60):02d}:"
                                f"{rng.randrange(60):02d}Z")
    else:
        record["updated_at"] = None
    if rng.random() < 0.1:
        record["partial"] = True
    return record


def main():
    count, output = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 7)
    with open(output, "w", encoding="utf-8") as out:
        out.write("[\n")
        for index in range(count):
            if index:
                out.write(",\n")
            out.write(json.dumps(snapshot(rng, index), ensure_ascii=False))
        out.write("\n]\n")


if __name__ == "__main__":
    main()
