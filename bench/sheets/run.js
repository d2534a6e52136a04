// Benchmark: a 100k-row journal written and read back as an Excel workbook and as CSV, against
// openpyxl (write-only and read-only modes) and python's csv module timed in the same run. Both
// sides keep every row read, as a reader that gives rows must.
// Run: node bench/sheets/run.js [rows] [repeats]   (defaults 100000 and 5; medians in ms)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import zlib from 'node:zlib';
import { writeXlsx, readXlsxSync, toCSV, parseCSV } from '../../web/ledger/ledger-sheet.js';
import { plain } from '../../web/ledger/ledger-engine.js';

const ROWS = Number(process.argv[2] || 100000);
const REPEATS = Number(process.argv[3] || 5);
const folder = mkdtempSync(join(tmpdir(), 'rezova-bench-'));

const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];

// A journal laid out as the journal sheet: two lines an entry.
function journalRows(count) {
  const rows = [['Date', 'Entry', 'Ref', 'Memo', 'Account', 'Line memo', 'Debit', 'Credit', 'Status'].map((v) => ({ v, s: 'b' }))];
  for (let i = 0; i < count; i++) {
    const entry = Math.floor(i / 2) + 1;
    const day = String((entry % 28) + 1).padStart(2, '0');
    const amount = ((entry * 37) % 100000) / 100 + 1;
    const debit = i % 2 === 0;
    rows.push([
      { v: `2026-03-${day}`, s: 'date' },
      entry,
      `R${entry}`,
      `Entry ${entry} for steel & fittings`,
      debit ? '5000 · Materials' : '1000 · Checking',
      debit ? 'plate <A36>' : '',
      debit ? { v: amount, s: 'money' } : '',
      debit ? '' : { v: amount, s: 'money' },
      'Posted',
    ]);
  }
  return rows;
}

function time(repeats, work) {
  const times = [];
  let result;
  for (let i = 0; i < repeats; i++) {
    const started = process.hrtime.bigint();
    result = work();
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  return { ms: median(times), result };
}

const rows = journalRows(ROWS);
const xlsxPath = join(folder, 'ours.xlsx');
const csvPath = join(folder, 'ours.csv');

const writeBook = time(REPEATS, () => writeFileSync(xlsxPath, writeXlsx([{ name: 'Journal', rows, cols: [12, 8, 12, 36, 34, 30, 14, 14, 9], freeze: 1 }])));
const readBook = time(REPEATS, () => readXlsxSync(readFileSync(xlsxPath), zlib.inflateRawSync));
if (readBook.result[0].rows.length !== ROWS + 1) throw new Error('the workbook did not read back whole');
const writeCsv = time(REPEATS, () => writeFileSync(csvPath, toCSV(plain(rows))));
const readCsv = time(REPEATS, () => parseCSV(readFileSync(csvPath, 'utf8')));
if (readCsv.result.length !== ROWS + 1) throw new Error('the CSV did not read back whole');

const peer = JSON.parse(
  execFileSync(
    '/usr/bin/python3',
    [
      '-c',
      `import openpyxl,csv,datetime,time,json,sys,statistics
rows_count,repeats,folder=int(sys.argv[1]),int(sys.argv[2]),sys.argv[3]
rows=[['Date','Entry','Ref','Memo','Account','Line memo','Debit','Credit','Status']]
for i in range(rows_count):
    e=i//2+1; d=i%2==0; a=((e*37)%100000)/100+1
    rows.append([datetime.date(2026,3,e%28+1),e,'R%d'%e,'Entry %d for steel & fittings'%e,'5000 · Materials' if d else '1000 · Checking','plate <A36>' if d else None,a if d else None,None if d else a,'Posted'])
def timed(work):
    times=[]
    for _ in range(repeats):
        t=time.perf_counter(); r=work(); times.append((time.perf_counter()-t)*1000)
    return statistics.median(times),r
book=folder+'/peer.xlsx'
def write_book():
    wb=openpyxl.Workbook(write_only=True); ws=wb.create_sheet('Journal')
    for row in rows: ws.append(row)
    wb.save(book)
def read_book():
    wb=openpyxl.load_workbook(book,read_only=True)
    kept=list(wb['Journal'].iter_rows(values_only=True))
    wb.close(); return len(kept)
text=folder+'/peer.csv'
def write_csv():
    with open(text,'w',newline='',encoding='utf-8') as f: csv.writer(f).writerows(rows)
def read_csv():
    with open(text,newline='',encoding='utf-8') as f: return len(list(csv.reader(f)))
wb_w,_=timed(write_book); wb_r,n=timed(read_book); cw,_=timed(write_csv); cr,m=timed(read_csv)
assert n==rows_count+1 and m==rows_count+1
print(json.dumps({'writeBook':wb_w,'readBook':wb_r,'writeCsv':cw,'readCsv':cr,'openpyxl':openpyxl.__version__}))`,
      String(ROWS),
      String(REPEATS),
      folder,
    ],
    { encoding: 'utf8', maxBuffer: 1 << 26 },
  ),
);

// Our reader on the workbook openpyxl wrote (its parts are deflated), for interest.
const readPeerBook = time(REPEATS, () => readXlsxSync(readFileSync(join(folder, 'peer.xlsx')), zlib.inflateRawSync));

const line = (what, ours, theirs, peerName) =>
  `| ${what} | ${ours.toFixed(0)} | ${theirs.toFixed(0)} (${peerName}) | ${(theirs / ours).toFixed(1)}x |`;
console.log(`${ROWS} journal rows, median of ${REPEATS}, node ${process.version}, openpyxl ${peer.openpyxl}`);
console.log('| step | ours (ms) | peer (ms) | peer / ours |');
console.log('|---|---|---|---|');
console.log(line('xlsx write', writeBook.ms, peer.writeBook, 'openpyxl write-only'));
console.log(line('xlsx read', readBook.ms, peer.readBook, 'openpyxl read-only'));
console.log(line('CSV write', writeCsv.ms, peer.writeCsv, 'python csv'));
console.log(line('CSV read', readCsv.ms, peer.readCsv, 'python csv'));
console.log(`| xlsx read of openpyxl's deflated file | ${readPeerBook.ms.toFixed(0)} | | |`);
