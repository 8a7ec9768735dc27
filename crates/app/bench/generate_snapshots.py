#!/usr/bin/env python3
"""Writes a JSON array of generated snapshots, shaped like an export of real
orders: names with accents, handles, Shopify ids, every tracking status,
items, notes and refresh times, some fields left out and some null.

    generate_snapshots.py COUNT OUTPUT_FILE [SEED] [--many-scripts]

With --many-scripts the names, items and notes are those of a shop that
sells across the world: Arabic, Hebrew, Devanagari, Thai, Chinese,
Japanese and Korean, with emoji (flags, joined sequences, variation
selectors) in some of them. The same COUNT, SEED and names give the same
bytes.
"""

import json
import random
import sys

FIRST = ["Wrenna", "Élodie", "Søren", "Kestro", "Yem", "Øyvind", "Ana", "Matteo", "Zoë",
         "Łukasz", "Haruto", "Ngozi", "Île", "Björn", "Chiara", "Dmitri", "ßen"]
LAST = ["Holloway", "Marchand", "Adler", "Lindqvist", "Osei", "Berg", "García", "Rossi",
        "Nakamura", "Okafor", "Kowalski", "Müller", "Dubois"]
# (first names, last names) of one script each; a name is written in one.
SCRIPT_NAMES = [
    (["محمد", "فاطمة", "أحمد", "ليلى", "يوسف", "مريم"], ["الحسيني", "العلي", "منصور", "حداد"]),
    (["נועה", "דוד", "שירה", "יונתן", "מיכל"], ["כהן", "לוי", "מזרחי", "פרץ"]),
    (["आरव", "प्रिया", "अनन्या", "राहुल", "दीपिका"], ["शर्मा", "वर्मा", "पटेल", "सिंह"]),
    (["สมชาย", "สุนิสา", "ประเสริฐ", "กัญญา"], ["ใจดี", "ศรีสุข", "วงศ์สวัสดิ์"]),
    (["伟", "秀英", "建国", "丽娜"], ["王", "李", "张", "刘"]),
    (["花子", "一郎", "さくら", "健太"], ["佐藤", "鈴木", "高橋", "田中"]),
    (["민준", "서연", "지훈", "하은"], ["김", "이", "박", "최"]),
]
EMOJI = ["🌸", "🚀", "👩‍💻", "🇯🇵", "❤️", "👍🏽", "🎁"]
SCRIPT_ITEMS = ["قميص", "ספל", "पोस्टर", "กระเป๋าผ้า", "围巾", "ノート", "텀블러", "Mug 🎁"]
SCRIPT_NOTES = ["تُرك عند الجار", "הושאר אצל השכן", "पड़ोसी के पास छोड़ा", "ฝากไว้กับเพื่อนบ้าน",
                "放在邻居家", "隣の家に預けました", "이웃에게 맡겼습니다 👍🏽"]
STATUSES = ["In Transit", "Shipped", "Delivered", "Return Underway", "Returned",
            "Label Created", "Out for Delivery", "Exception"]
ITEMS = ["Hoodie", "Mug", "Poster", "Canvas Tote", "Beanie", "Scarf", "Enamel Pin",
         "Gift Card", "T-Shirt", "Sticker Pack", "Notebook", "Water Bottle"]


def script_name(rng):
    """A name in one of SCRIPT_NAMES' scripts, family name first where the
    script writes it so, with an emoji after one in five."""
    script = rng.randrange(len(SCRIPT_NAMES))
    firsts, lasts = SCRIPT_NAMES[script]
    first, last = rng.choice(firsts), rng.choice(lasts)
    family_first = script >= 4  # Chinese, Japanese and Korean
    name = f"{last}{'' if script < 6 else ' '}{first}" if family_first else f"{first} {last}"
    return first, name + (f" {rng.choice(EMOJI)}" if rng.random() < 0.2 else "")


def snapshot(rng, index, many_scripts=False):
    if many_scripts:
        first, name = script_name(rng)
    else:
        first, last = rng.choice(FIRST), rng.choice(LAST)
        name = f"{first} {last}"
    record = {"id": f"r-{100000 + index}", "customer_name": name}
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
    record["items"] = rng.sample(SCRIPT_ITEMS if many_scripts else ITEMS, rng.randrange(1, 4))
    if rng.random() < 0.2:
        body = rng.choice(SCRIPT_NOTES) if many_scripts else "Left with the neighbour"
        record["notes"] = [{"date": "2026-02-27", "body": body}]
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
    arguments = [a for a in sys.argv[1:] if a != "--many-scripts"]
    many_scripts = len(arguments) < len(sys.argv) - 1
    count, output = int(arguments[0]), arguments[1]
    rng = random.Random(int(arguments[2]) if len(arguments) > 2 else 7)
    with open(output, "w", encoding="utf-8") as out:
        out.write("[\n")
        for index in range(count):
            if index:
                out.write(",\n")
            out.write(json.dumps(snapshot(rng, index, many_scripts), ensure_ascii=False))
        out.write("\n]\n")


if __name__ == "__main__":
    main()
