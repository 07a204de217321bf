/*
 * Holds the desk pages' assets as raw string literals: a style sheet, an error hook and a page
 * script. They are tied together by shared names. The script builds elements with the classes the
 * style sheet targets (plot, controls, scroll, num, wide, flag, details, explain, more, empty). It
 * also reads window.reportErrors, which only the error hook defines, so the hook must run before
 * the script. The script further needs Chart.js loaded and a page with elements whose ids are
 * report-data, facts, charts and tables; both scripts report back through data attributes on body.
 */
#include "tools/desk/PageAssets.h"

namespace desk {

// On screen, facts sit in a two-column grid and charts fill as many columns of at least 340px as
// fit. Table headers stay stuck to the top while scrolling, and the sorted column shows a mark
// through the aria-sort attribute that the script sets. Flagged rows get a tinted background and
// open detail rows the band colour. For print the page turns A4 landscape, hides the filter,
// show-all and details buttons, and puts charts in two columns of 200px. It repeats the table head
// on each page and keeps rows and figures unbroken; flagged rows lose the tint and turn bold
// instead.
const char* const kPageStyle = R"CSS(
:root { --ink: #1d2433; --muted: #5b6475; --line: #d7dce5; --band: #f3f5f9; --accent: #2b5fb3; --warn: #b3261e; }
* { box-sizing: border-box; }
body { margin: 0; padding: 24px 32px; font: 14px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif; color: var(--ink); background: #fff; }
header h1 { margin: 0 0 4px; font-size: 24px; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: 2px 16px; margin: 8px 0 20px; color: var(--muted); }
dl.facts dt { font-weight: 600; }
dl.facts dd { margin: 0; }
.charts { display: grid; grid-template-columns: repeat(auto-fit, minmax(340px, 1fr)); gap: 20px; margin-bottom: 28px; }
figure { margin: 0; padding: 12px; border: 1px solid var(--line); border-radius: 8px; background: #fff; }
figure .plot { position: relative; height: 280px; }
figcaption { font-weight: 600; margin-bottom: 8px; }
section.table h2 { font-size: 18px; margin: 24px 0 8px; }
.controls { display: flex; gap: 12px; align-items: center; margin-bottom: 8px; color: var(--muted); }
.controls input { font: inherit; padding: 4px 8px; border: 1px solid var(--line); border-radius: 6px; min-width: 260px; }
table { border-collapse: collapse; width: 100%; font-variant-numeric: tabular-nums; }
.scroll { overflow-x: auto; }
th, td { padding: 4px 8px; border-bottom: 1px solid var(--line); text-align: left; vertical-align: top; }
th { position: sticky; top: 0; background: var(--band); white-space: nowrap; }
th button { all: unset; cursor: pointer; font-weight: 600; }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
td.num, th.num { text-align: right; }
td.wide { min-width: 24em; }
tr.flag td { background: #fdecea; }
tr.details td { background: var(--band); }
tr.details pre { margin: 0; font: 12px/1.35 ui-monospace, "DejaVu Sans Mono", monospace; white-space: pre-wrap; }
button.explain, button.more { font: inherit; font-size: 12px; padding: 1px 8px; border: 1px solid var(--line); border-radius: 4px; background: #fff; cursor: pointer; color: var(--accent); }
.empty { color: var(--muted); font-style: italic; }
@media print {
  @page { size: A4 landscape; margin: 12mm; }
  body { padding: 0; font-size: 9pt; }
  .controls, button.more, button.explain { display: none; }
  .charts { grid-template-columns: 1fr 1fr; gap: 8px; }
  figure { break-inside: avoid; border-color: #999; }
  figure .plot { height: 200px; }
  th { position: static; }
  .scroll { overflow: visible; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  th, td { padding: 2px 4px; border-bottom-color: #999; }
  td.wide { min-width: 0; }
  tr.flag td { background: none; font-weight: 600; }
  a { color: inherit; text-decoration: none; }
}
)CSS";

// Defines window.reportErrors and window.reportError, listens for uncaught error events, and wraps
// console.error so each call is recorded and then still passed on to the original. Each recorded
// error also updates data-errors (the count) and data-error-text (the texts joined by ' | ') on
// body, but only once body exists. Errors raised before that stay in the array alone, and
// kPageScript writes both attributes again at its end. If this hook has not run first,
// kPageScript's final reads of window.reportErrors throw.
const char* const kErrorHook = R"JS(
window.reportErrors = [];
window.reportError = function (text) {
  window.reportErrors.push(text);
  if (document.body) {
    document.body.setAttribute('data-errors', String(window.reportErrors.length));
    document.body.setAttribute('data-error-text', window.reportErrors.join(' | '));
  }
};
window.addEventListener('error', function (e) { window.reportError(String(e.message || e)); });
(function () {
  var original = console.error;
  console.error = function () {
    window.reportError(Array.prototype.map.call(arguments, String).join(' '));
    return original.apply(console, arguments);
  };
})();
)JS";

// Reads data.title, facts as [term, text] pairs, charts and tables. A chart with no labels shows
// 'nothing to show' and pushes null, so charts stays aligned with data.charts; doughnut slices
// take palette colours by label, bars by series, both cycling twelve colours. A cell is text or
// [text, number]; numeric columns sort by the number, and ties keep the original order, which also
// indexes details. render filters by a lowercase substring of the row's joined text and shows 500
// rows until 'show all': 1200 rows with 700 matching reads '500 of 700 matching rows (1200 in
// all)'. data-charts counts charts really drawn, for comparison with data-charts-expected.
const char* const kPageScript = R"JS(
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('report-data').textContent);
  var palette = ['#2b5fb3', '#e07a1f', '#2e9e6a', '#b3261e', '#7b4fb3', '#c9a227', '#1f9bb3', '#8c564b', '#d45a9b', '#6b7a8f', '#5a8f29', '#a33b3b'];
  var shownAtOnce = 500;
  var charts = [];

  function element(tag, attrs, text) {
    var e = document.createElement(tag);
    for (var k in attrs || {}) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function drawCharts(host) {
    data.charts.forEach(function (c, i) {
      var figure = element('figure', { 'class': 'chart', 'data-chart': String(i) });
      figure.appendChild(element('figcaption', {}, c.title));
      var plot = element('div', { 'class': 'plot' });
      var canvas = element('canvas', { 'role': 'img', 'aria-label': c.title });
      plot.appendChild(canvas);
      figure.appendChild(plot);
      host.appendChild(figure);
      if (!c.labels.length) {
        plot.replaceChildren(element('p', { 'class': 'empty' }, 'nothing to show'));
        charts.push(null);
        return;
      }
      var round = c.type === 'doughnut';
      var datasets = c.series.map(function (s, k) {
        return {
          label: s.name, data: s.values,
          backgroundColor: round ? c.labels.map(function (_, j) { return palette[j % palette.length]; }) : palette[k % palette.length]
        };
      });
      var stacked = c.type === 'stacked';
      var options = {
        animation: false, responsive: true, maintainAspectRatio: false, devicePixelRatio: Math.max(window.devicePixelRatio || 1, 2),
        plugins: { legend: { display: round || c.series.length > 1, position: round ? 'right' : 'top' } }
      };
      if (!round) options.scales = {
        x: { stacked: stacked, ticks: { autoSkip: true, maxRotation: 60 } },
        y: { stacked: stacked, beginAtZero: true, ticks: { precision: c.axis === 'lines' || c.axis === 'findings' ? 0 : undefined }, title: { display: !!c.axis, text: c.axis } }
      };
      charts.push(new Chart(canvas.getContext('2d'), { type: round ? 'doughnut' : 'bar', data: { labels: c.labels, datasets: datasets }, options: options }));
    });
  }

  function compare(a, b, numeric) {
    if (numeric) return a.n - b.n;
    return a.t < b.t ? -1 : a.t > b.t ? 1 : 0;
  }

  function buildTable(t, host) {
    var section = element('section', { 'class': 'table', 'data-table': t.key });
    section.appendChild(element('h2', {}, t.title + ' (' + t.rows.length + ')'));
    var controls = element('div', { 'class': 'controls' });
    var filter = element('input', { 'type': 'search', 'placeholder': 'filter: any text in a row', 'aria-label': 'filter ' + t.title });
    var count = element('span');
    controls.appendChild(filter);
    controls.appendChild(count);
    section.appendChild(controls);
    if (!t.rows.length) {
      section.appendChild(element('p', { 'class': 'empty' }, 'none'));
      host.appendChild(section);
      return;
    }
    var table = element('table');
    var head = element('thead');
    var headRow = element('tr');
    var rows = t.rows.map(function (r, i) {
      var cells = r.map(function (c) { return Array.isArray(c) ? { t: c[0], n: c[1] } : { t: c, n: 0 }; });
      return { cells: cells, index: i, text: cells.map(function (c) { return c.t; }).join(' ').toLowerCase() };
    });
    var sortColumn = -1, descending = false, limit = shownAtOnce;
    t.columns.forEach(function (col, k) {
      var th = element('th', { 'scope': 'col', 'class': col.numeric ? 'num' : '' });
      var button = element('button', { 'type': 'button' }, col.title);
      button.addEventListener('click', function () {
        descending = sortColumn === k ? !descending : false;
        sortColumn = k;
        headRow.querySelectorAll('th').forEach(function (h) { h.removeAttribute('aria-sort'); });
        th.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
        render();
      });
      th.appendChild(button);
      headRow.appendChild(th);
    });
    if (t.details) headRow.appendChild(element('th', { 'scope': 'col' }, ''));
    head.appendChild(headRow);
    table.appendChild(head);
    var body = element('tbody');
    table.appendChild(body);
    var scroll = element('div', { 'class': 'scroll' });
    scroll.appendChild(table);
    section.appendChild(scroll);
    var more = element('button', { 'type': 'button', 'class': 'more' });
    more.addEventListener('click', function () { limit = Infinity; render(); });
    section.appendChild(more);
    host.appendChild(section);

    function render() {
      var needle = filter.value.trim().toLowerCase();
      var chosen = rows.filter(function (r) { return !needle || r.text.indexOf(needle) >= 0; });
      if (sortColumn >= 0) {
        var numeric = t.columns[sortColumn].numeric;
        chosen.sort(function (a, b) {
          var d = compare(a.cells[sortColumn], b.cells[sortColumn], numeric);
          return (descending ? -d : d) || a.index - b.index;
        });
      }
      var fragment = document.createDocumentFragment();
      chosen.slice(0, limit).forEach(function (r) {
        var tr = element('tr', t.flag !== undefined && r.cells[t.flag].t === 'yes' ? { 'class': 'flag' } : {});
        r.cells.forEach(function (c, k) {
          tr.appendChild(element('td', { 'class': t.columns[k].numeric ? 'num' : t.columns[k].wide ? 'wide' : '' }, c.t));
        });
        if (t.details) {
          var td = element('td');
          var button = element('button', { 'type': 'button', 'class': 'explain', 'aria-expanded': 'false' }, t.detailsTitle);
          button.addEventListener('click', function () {
            var next = tr.nextSibling;
            if (next && next.classList.contains('details')) {
              next.remove();
              button.setAttribute('aria-expanded', 'false');
              return;
            }
            var row = element('tr', { 'class': 'details' });
            var cell = element('td', { 'colspan': String(t.columns.length + 1) });
            cell.appendChild(element('pre', {}, t.details[r.index]));
            row.appendChild(cell);
            tr.after(row);
            button.setAttribute('aria-expanded', 'true');
          });
          td.appendChild(button);
          tr.appendChild(td);
        }
        fragment.appendChild(tr);
      });
      body.replaceChildren(fragment);
      var shown = Math.min(chosen.length, limit);
      count.textContent = shown === rows.length ? rows.length + ' rows' : shown + ' of ' + chosen.length + ' matching rows (' + rows.length + ' in all)';
      more.hidden = chosen.length <= limit;
      more.textContent = 'show all ' + chosen.length + ' rows';
    }
    filter.addEventListener('input', function () { limit = shownAtOnce; render(); });
    render();
  }

  document.title = data.title;
  var facts = document.getElementById('facts');
  data.facts.forEach(function (f) {
    facts.appendChild(element('dt', {}, f[0]));
    facts.appendChild(element('dd', {}, f[1]));
  });
  drawCharts(document.getElementById('charts'));
  var tables = document.getElementById('tables');
  data.tables.forEach(function (t) { buildTable(t, tables); });
  window.addEventListener('beforeprint', function () { charts.forEach(function (c) { if (c) c.resize(); }); });

  var drawn = charts.filter(function (c) { return c && Chart.getChart(c.canvas) === c && c.canvas.width > 0; }).length;
  document.body.setAttribute('data-charts', String(drawn));
  document.body.setAttribute('data-charts-expected', String(data.charts.filter(function (c) { return c.labels.length; }).length));
  document.body.setAttribute('data-errors', String(window.reportErrors.length));
  if (window.reportErrors.length) document.body.setAttribute('data-error-text', window.reportErrors.join(' | '));
})();
)JS";

}  // namespace desk
