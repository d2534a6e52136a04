// Save as PDF in the real program: a page of the host posts its own address to /__pdf, the host
// prints it through the app window's DevTools and stamps it; qpdf and pdftotext read the result.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { startProgram, startHost, makeHome, api, saveArtifact, appAddress } from './harness.js';

let program;
let page;

before(async () => {
  program = await startProgram();
  page = program.page;
});

after(async () => {
  await program?.stop();
});

// What the page itself gets back from the route, the PDF as base64.
async function postFromPage(body, headers = { 'X-QM-PDF': '1' }) {
  return page.evaluate(async ({ body, headers }) => {
    const res = await fetch('/__pdf', { method: 'POST', headers, body: JSON.stringify(body) });
    const bytes = new Uint8Array(await res.arrayBuffer());
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { status: res.status, type: res.headers.get('content-type'), cache: res.headers.get('cache-control'),
      base64: btoa(binary), text: new TextDecoder().decode(bytes) };
  }, { body, headers });
}

function qpdf(args, file) {
  const run = spawnSync('qpdf', [...args, file], { encoding: 'latin1' });
  return { status: run.status, out: run.stdout + run.stderr };
}

// The entries of a dictionary as qpdf prints it ("<< /Key (value) ... >>"), names to raw values.
function dictionaryEntries(text) {
  const entries = {};
  for (const match of text.matchAll(/\/(\w+) (\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f]*>|\d+ \d+ R|\/?\w+)/g)) {
    entries[match[1]] = match[2];
  }
  return entries;
}

function lastCrossReferenceIsATable(bytes) {
  const tail = bytes.subarray(Math.max(0, bytes.length - 64)).toString('latin1');
  const offset = Number(/startxref\s+(\d+)\s+%%EOF\s*$/.exec(tail)[1]);
  return bytes.subarray(offset, offset + 4).toString('latin1') === 'xref';
}

test('the probe answers 204 while the app window is open', async () => {
  const answer = await api('/__pdf');
  assert.equal(answer.status, 204);
});

test('a page of the host gets itself back as a stamped PDF that qpdf accepts and pdftotext reads', async () => {
  const marker = 'Pay application seven, printed through DevTools';
  await page.evaluate((text) => {
    const note = document.createElement('p');
    note.id = 'pdf-marker';
    note.textContent = text;
    document.body.prepend(note);
  }, marker);

  // What the browser itself makes of this page, to compare the stamp against.
  const cdp = await page.context().newCDPSession(page);
  const own = Buffer.from((await cdp.send('Page.printToPDF', { printBackground: true })).data, 'base64');
  await cdp.detach();
  const ownFile = saveArtifact('pdf-unstamped.pdf', own);
  assert.ok(lastCrossReferenceIsATable(own),
    'the browser now writes a cross-reference stream: the stamp leaves such PDFs unchanged');

  const answer = await postFromPage({ url: page.url() });
  assert.equal(answer.status, 200, answer.text.slice(0, 200));
  assert.equal(answer.type, 'application/pdf');
  assert.equal(answer.cache, 'no-store');
  const pdf = Buffer.from(answer.base64, 'base64');
  const file = saveArtifact('pdf-stamped.pdf', pdf);

  const check = qpdf(['--check'], file);
  assert.equal(check.status, 0, check.out);
  assert.match(check.out, /No syntax or stream encoding errors found/);

  const tail = pdf.subarray(pdf.length - 400).toString('latin1');
  assert.match(tail, /\/Prev \d+>>\nstartxref\n\d+\n%%EOF\n$/, 'an incremental update closes the file');
  assert.equal(pdf.toString('latin1').split('%%EOF').length - 1, 2, 'the printed file and one update');

  const trailer = qpdf(['--show-object=trailer'], file);
  const infoNumber = /\/Info (\d+) 0 R/.exec(trailer.out)[1];
  const info = dictionaryEntries(qpdf([`--show-object=${infoNumber}`], file).out);
  assert.equal(info.Creator, '(Quillmontane Rezova)');
  assert.equal(info.Producer, '(Quillmontane)');

  const ownTrailer = qpdf(['--show-object=trailer'], ownFile);
  const ownInfo = dictionaryEntries(qpdf([`--show-object=${/\/Info (\d+) 0 R/.exec(ownTrailer.out)[1]}`], ownFile).out);
  assert.notEqual(ownInfo.Creator, info.Creator);
  assert.ok(ownInfo.CreationDate && ownInfo.ModDate, JSON.stringify(ownInfo));
  assert.deepEqual(Object.keys(info).sort(), Object.keys(ownInfo).sort(), 'every other entry is kept');
  assert.ok(info.CreationDate.startsWith('(D:'));

  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  assert.match(text.replace(/\s+/g, ' '), new RegExp(marker));
});

test('a page address with a fragment still finds the page', async () => {
  const answer = await postFromPage({ url: `${page.url()}#journal` });
  assert.equal(answer.status, 200, answer.text.slice(0, 200));
  assert.equal(Buffer.from(answer.base64, 'base64').subarray(0, 5).toString(), '%PDF-');
});

test('a post without the header is forbidden', async () => {
  for (const headers of [{}, { 'X-QM-PDF': 'true' }]) {
    const answer = await postFromPage({ url: page.url() }, headers);
    assert.equal(answer.status, 403);
    assert.equal(answer.text, 'forbidden\n');
  }
});

test("the address under another host name is not this app's page", async () => {
  const answer = await postFromPage({ url: page.url().replace('127.0.0.1', 'localhost') });
  assert.equal(answer.status, 400);
  assert.equal(answer.text, "not this app's page\n");
  const missing = await postFromPage({ address: page.url() });
  assert.equal(missing.status, 400);
  assert.equal(missing.text, 'page address missing\n');
});

test('a page of the host that is not open in the window is not found', async () => {
  const answer = await postFromPage({ url: `${appAddress}?not-open=1` });
  assert.equal(answer.status, 404);
  assert.equal(answer.text, 'the page was not found in Edge\n');
});

test("printing that the browser refuses answers 502 with DevTools' own message", async () => {
  // A page size the browser will not print.
  await page.evaluate(() => {
    const style = document.createElement('style');
    style.id = 'huge-page';
    style.textContent = '@page { size: 100000in 100000in }';
    document.head.append(style);
  });
  const cdp = await page.context().newCDPSession(page);
  const params = { displayHeaderFooter: false, marginBottom: 0.4, marginLeft: 0.4, marginRight: 0.4, marginTop: 0.4,
    paperHeight: 11, paperWidth: 8.5, preferCSSPageSize: true, printBackground: true };
  const refusal = await cdp.send('Page.printToPDF', params).then(() => null, (error) => error.message);
  await cdp.detach();
  assert.ok(refusal, 'the browser printed the oversized page after all');
  const own = /Page\.printToPDF\): (.*)$/.exec(refusal)[1];

  const answer = await postFromPage({ url: page.url() });
  await page.evaluate(() => document.getElementById('huge-page').remove());
  assert.equal(answer.status, 502);
  assert.equal(answer.text, `Edge could not make the PDF: ${own}\n`);
});

test('with no app window the probe and a post answer 501', async () => {
  await program.stop();
  program = null;
  const host = await startHost({ home: makeHome(), browser: false, env: { DISPLAY: '', WAYLAND_DISPLAY: '' } });
  try {
    const probe = await api('/__pdf');
    assert.equal(probe.status, 501);
    assert.equal(probe.text, 'Save PDF needs the Edge app window\n');
    const post = await api('/__pdf', { method: 'POST', headers: { 'X-QM-PDF': '1' },
      body: JSON.stringify({ url: appAddress }) });
    assert.equal(post.status, 501);
    assert.equal(post.text, 'Save PDF needs the Edge app window\n');
  } finally {
    host.child.kill('SIGTERM');
    await host.exited;
  }
});
