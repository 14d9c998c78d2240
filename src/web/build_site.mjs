// build_site.mjs — the static site a phone downloads, from a browser build.
//
//   node src/web/build_site.mjs BUILD_DIR SITE_DIR
//
//   copies      the page (index.html, store.js, shell.js, style.css, manifest) and the
//               program (castaway.js, castaway.wasm, castaway.data when present)
//   icons       drawn here (icons.mjs), 192 and 512 pixels
//   build.json  the build's hash and each file's size (the loading bar's total)
//   sw.js       the service worker, told this build's hash, files and sizes
//   compressed  beside each file worth it, FILE.br and FILE.gz made once here, so
//               the server sends them as they are (serve.mjs)
//   prints      the download's size, plain, gzipped and as brotli
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants as zlib, gzipSync } from 'node:zlib';
import { drawIcon, encodePng } from './icons.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [buildDir, siteDir] = process.argv.slice(2);
if (!buildDir || !siteDir) {
  console.error('usage: node build_site.mjs BUILD_DIR SITE_DIR');
  process.exit(2);
}
if (!existsSync(join(buildDir, 'castaway.js')) || !existsSync(join(buildDir, 'castaway.wasm'))) {
  console.error(`build_site: ${join(buildDir, 'castaway.js')} or castaway.wasm is missing: build the web preset first`);
  process.exit(1);
}
mkdirSync(join(siteDir, 'icons'), { recursive: true });

const page = ['index.html', 'store.js', 'shell.js', 'style.css', 'manifest.webmanifest'];
for (const f of page) copyFileSync(join(here, f), join(siteDir, f));
const program = ['castaway.js', 'castaway.wasm', 'castaway.data'].filter((f) => existsSync(join(buildDir, f)));
for (const f of program) copyFileSync(join(buildDir, f), join(siteDir, f));
const icons = [192, 512].map((size) => {
  const name = `icons/icon-${size}.png`;
  writeFileSync(join(siteDir, name), encodePng(drawIcon(size), size, size));
  return name;
});

const files = [...page, ...program, ...icons];
const hash = createHash('sha256');
const sizes = {};
let gzipped = 0;
for (const f of files) {
  const bytes = readFileSync(join(siteDir, f));
  hash.update(f).update('\0').update(bytes);
  sizes[f] = bytes.length;
  gzipped += gzipSync(bytes, { level: 9 }).length;
}
const id = hash.digest('hex').slice(0, 16);
writeFileSync(join(siteDir, 'build.json'), JSON.stringify({ hash: id, files: sizes }, null, 1) + '\n');
// './' is the page itself as the home screen opens it.
const cached = ['./', ...files, 'build.json'];
writeFileSync(join(siteDir, 'sw.js'),
  `const BUILD = ${JSON.stringify({ hash: id, files: cached, sizes })};\n` + readFileSync(join(here, 'sw.js'), 'utf8'));
const brotli = precompress(siteDir, [...files, 'build.json', 'sw.js']);
const plain = Object.values(sizes).reduce((a, b) => a + b, 0);
console.log(`site: ${siteDir} (build ${id}): ${files.length} files, ${(plain / 1048576).toFixed(2)} MB, ` +
            `${(gzipped / 1048576).toFixed(2)} MB gzipped, ${(brotli / 1048576).toFixed(2)} MB as brotli`);

// FILE.br and FILE.gz beside every file they make smaller (pictures already are
// compressed); a phone then downloads the game once, at its smallest, and the
// server does no work per visit. Returns the bytes a brotli browser fetches.
function precompress(dir, names) {
  let total = 0;
  for (const f of names) {
    const bytes = readFileSync(join(dir, f));
    // An earlier build's copies must never outlive the file they were made from.
    for (const ext of ['.br', '.gz']) rmSync(join(dir, f + ext), { force: true });
    let best = bytes.length;
    if (bytes.length > 1024 && !f.endsWith('.png')) {
      const br = brotliCompressSync(bytes, { params: {
        [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        [zlib.BROTLI_PARAM_LGWIN]: 24 } });
      const gz = gzipSync(bytes, { level: 9 });
      if (br.length < bytes.length) { writeFileSync(join(dir, f + '.br'), br); best = br.length; }
      if (gz.length < bytes.length) writeFileSync(join(dir, f + '.gz'), gz);
    }
    total += best;
  }
  return total;
}
