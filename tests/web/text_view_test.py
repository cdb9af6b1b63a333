#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The web page's text view and search in Debian's headless Chromium: after an
article is opened the "Text" control shows that article page's lines (as the
edition has them), after a page turn the next page's; a search for a word of
one article lists that article.

usage: text_view_test.py --site build/web --reader build/bin/MP#64.EXE [--chromium chromium]
"""
import argparse
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test  # noqa: E402
from web_test import (KEYS, STEPS, Page, free_port, open_chromium, page_errors,  # noqa: E402
                      run_reference, serve, stop, wait_for)

KEYS["Right"] = ("ArrowRight", "ArrowRight", 39, "")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--reader", required=True)
    ap.add_argument("--chromium", default="chromium")
    args = ap.parse_args()
    index = os.path.join(args.site, "edition", "search.json")
    if not os.path.exists(index):
        print(f"text_view_test: {index} is missing (./build.sh web)", file=sys.stderr)
        return 1
    edition = json.load(open(index, encoding="utf-8"))
    work = tempfile.mkdtemp(prefix="mp64-text-")
    server = browser = None
    try:
        shots, _ = run_reference(args.reader, work)
        port = free_port()
        server = serve(args.site, port)
        url = f"http://127.0.0.1:{port}/index.html"
        wait_for("the web server", lambda: web_test._answers(url), 20)
        profile = os.path.join(work, "profile")
        browser, s = open_chromium(args.chromium, profile, autoplay=False)
        page = Page(s)
        s.call("Page.navigate", url=url)

        # To the first article, as the page test goes.
        for name, actions in STEPS:
            page.wait_screen(name, shots[name])
            if name == "article":
                break
            for a in actions:
                if a[0] == "key":
                    page.key(a[1])
                elif a[0] == "wait":
                    time.sleep(a[1] / 60)

        def state():
            return s.evaluate("JSON.stringify(window.mp64TextView())")

        s.evaluate("document.getElementById('text-toggle').click()")
        # The lines come once the article is on screen and the edition's index is loaded.
        first = json.loads(wait_for("an article page in the text view", lambda: (
            lambda v: v["entry"] >= 0 and v["lines"] and json.dumps(v))(json.loads(state())), 20))
        article = next(a for a in edition if a["entry"] == first["entry"])
        if first["page"] != 0 or first["lines"] != article["pages"][0]:
            raise AssertionError(f"the text view shows {first}, not page 1 of {article['title']}")
        print(f"text_view_test: page 1 of \"{article['title']}\": {len(first['lines'])} lines")
        if len(article["pages"]) < 2:
            raise AssertionError(f"{article['title']} has one page; no turn to check")
        page.key("Right")
        turned = json.loads(wait_for("the turned page in the text view", lambda: (
            lambda v: v["page"] == 1 and v["lines"] and json.dumps(v))(json.loads(state())), 20))
        if turned["lines"] != article["pages"][1]:
            raise AssertionError(f"after the turn the text view shows {turned['lines'][:3]}...")
        print(f"text_view_test: after the page turn, page 2: {len(turned['lines'])} lines")
        if os.environ.get("MP64_TEXT_SHOT"):  # a look at the page, for people
            import base64
            shot = s.call("Page.captureScreenshot", format="png", captureBeyondViewport=True)
            open(os.environ["MP64_TEXT_SHOT"], "wb").write(base64.b64decode(shot["data"]))

        # A word found in only some articles: the longest of another article's text.
        other = edition[-1]
        words = sorted({w.strip(".,:;!?()\"'") for p in other["pages"] for l in p for w in l.split()},
                       key=lambda w: (-len(w), w))
        word = words[0]
        s.evaluate(f"document.getElementById('search-box').value = {json.dumps(word)};"
                   "document.getElementById('search').requestSubmit()")
        found = json.loads(wait_for("search hits", lambda: json.loads(state())["hits"] and state(), 10))
        if not any(h.startswith(other["title"] + ", page ") for h in found["hits"]):
            raise AssertionError(f"searching {word!r} lists {found['hits']}, not {other['title']}")
        print(f"text_view_test: searching {word!r} lists {found['hits']}")
        errors = page_errors(s)
        if errors:
            raise AssertionError(f"the page threw: {errors[0]['params']}")
        print("text_view_test: passed")
        return 0
    except AssertionError as e:
        print(f"text_view_test: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        stop(browser, server)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
