// SPDX-License-Identifier: MIT
// Text beside the canvas: the "Text" control shows the lines of the article
// page on screen as selectable text (under the canvas, or over it), kept in
// step as the reader turns pages and announced to screen readers; the search
// box searches every article of the edition (edition/search.json, written by
// MP#64.EXE --edition) and links each hit into the edition. Loaded after
// page.js, whose Module.mp64 the host's article view calls land in.
'use strict';
(function () {
  const header = document.querySelector('header');
  const stage = document.getElementById('stage');

  const toggle = document.createElement('button');
  toggle.type = 'button';
  toggle.id = 'text-toggle';
  toggle.textContent = 'Text';
  toggle.setAttribute('aria-pressed', 'false');
  const place = document.createElement('button');
  place.type = 'button';
  place.id = 'text-place';
  place.textContent = 'Over the picture';
  place.hidden = true;
  const form = document.createElement('form');
  form.id = 'search';
  form.setAttribute('role', 'search');
  const box = document.createElement('input');
  box.type = 'search';
  box.id = 'search-box';
  box.placeholder = 'Search the issue';
  box.setAttribute('aria-label', 'Search every article of the issue');
  const go = document.createElement('button');
  go.type = 'submit';
  go.textContent = 'Search';
  form.append(box, go);
  header.append(toggle, place, form);

  const panel = document.createElement('section');
  panel.id = 'text-view';
  panel.lang = 'hu';
  panel.hidden = true;
  panel.setAttribute('aria-live', 'polite');
  panel.setAttribute('aria-label', 'The article page on screen, as text');
  stage.after(panel);
  const hits = document.createElement('section');
  hits.id = 'search-hits';
  hits.setAttribute('aria-live', 'polite');
  hits.hidden = true;
  panel.after(hits);

  let edition = null;
  let view = {entry: -1, page: -1};
  fetch('edition/search.json').then(function (r) { return r.ok ? r.json() : null; })
      .then(function (d) { edition = d; render(); })
      .catch(function () { edition = null; });

  function two(n) { return (n < 10 ? '0' : '') + n; }
  function article(entry) {
    return edition ? edition.find(function (a) { return a.entry === entry; }) : null;
  }

  function render() {
    if (panel.hidden) return;
    panel.textContent = '';
    const a = view.entry >= 0 ? article(view.entry) : null;
    if (!a) {
      const p = document.createElement('p');
      p.textContent = view.entry < 0 ? 'No article page is on screen.'
                                     : 'This article is not in the edition.';
      panel.appendChild(p);
      return;
    }
    const title = document.createElement('h2');
    const link = document.createElement('a');
    link.href = 'edition/' + a.href + '#page-' + (view.page + 1);
    link.textContent = a.title + ' · ' + two(view.page + 1) + '/' + two(a.pages.length);
    title.appendChild(link);
    panel.appendChild(title);
    const lines = document.createElement('div');
    lines.className = 'text-lines';
    for (const text of a.pages[view.page] || []) {
      const line = document.createElement('div');
      line.className = 'text-line';
      line.textContent = text;
      lines.appendChild(line);
    }
    panel.appendChild(lines);
  }

  Module.mp64.articleView = function (entry, page) {
    view = {entry: entry, page: page};
    render();
  };

  toggle.addEventListener('click', function () {
    panel.hidden = !panel.hidden;
    place.hidden = panel.hidden;
    toggle.setAttribute('aria-pressed', String(!panel.hidden));
    render();
  });
  place.addEventListener('click', function () {
    const over = !panel.classList.contains('over');
    panel.classList.toggle('over', over);
    if (over) stage.appendChild(panel); else stage.after(panel);
    place.textContent = over ? 'Under the picture' : 'Over the picture';
  });

  form.addEventListener('submit', function (e) {
    e.preventDefault();
    const q = box.value.trim().toLocaleLowerCase('hu');
    hits.textContent = '';
    hits.hidden = false;
    const list = document.createElement('ol');
    let count = 0;
    for (const a of (q && edition) || []) {
      a.pages.forEach(function (page, p) {
        const line = page.find(function (l) { return l.toLocaleLowerCase('hu').includes(q); });
        if (line === undefined || count >= 100) return;
        ++count;
        const item = document.createElement('li');
        const link = document.createElement('a');
        link.href = 'edition/' + a.href + '#page-' + (p + 1);
        link.textContent = a.title + ', page ' + (p + 1);
        const quote = document.createElement('q');
        quote.lang = 'hu';
        quote.textContent = line.trim();
        item.append(link, ' ', quote);
        list.appendChild(item);
      });
    }
    const summary = document.createElement('p');
    summary.textContent = !edition ? 'The edition is not here (./build.sh web writes it).'
                                   : count + (count === 1 ? ' page' : ' pages') + ' with "' +
                                         box.value.trim() + '"';
    hits.append(summary, list);
  });

  // For tests: what the text view shows.
  window.mp64TextView = function () {
    return {
      entry: view.entry, page: view.page, hidden: panel.hidden,
      lines: Array.from(panel.querySelectorAll('.text-line'), function (l) { return l.textContent; }),
      hits: Array.from(hits.querySelectorAll('li a'), function (l) { return l.textContent; }),
    };
  };
})();
