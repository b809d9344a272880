// The build's server answers every request, however odd its request line, and stays up; it serves the
// build's own files and nothing else, whatever a target spells.
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { after, before, test } from 'node:test';

import { serve } from './harness.mjs';

let server;
let port;
before(async () => {
  server = await serve();
  port = Number(new URL(server.url).port);
});
after(() => server.close());

// Sends raw bytes and reads until the server closes: the status code of the first answer, and its body.
function raw(bytes) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    const chunks = [];
    socket.setTimeout(10000, () => { socket.destroy(); reject(new Error(`no answer to ${JSON.stringify(bytes)}`)); });
    socket.on('data', (d) => chunks.push(d));
    socket.on('error', reject);
    socket.on('close', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      const m = text.match(/^HTTP\/1\.[01] (\d{3})/);
      if (!m) return reject(new Error(`not an HTTP answer to ${JSON.stringify(bytes)}: ${JSON.stringify(text.slice(0, 80))}`));
      resolve({ status: Number(m[1]), body: text.slice(text.indexOf('\r\n\r\n') + 4) });
    });
    socket.end(Buffer.from(bytes, 'latin1'));
  });
}

const get = (target, method = 'GET') => raw(`${method} ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`);

test('every odd request line gets an answer and the server stays up', async () => {
  const cases = [
    ['//[', 404],                        // a target new URL() cannot take
    ['http://[', 400],
    ['http://x/index.html', 200],        // a proxy's absolute form
    ['*', 400],
    ['index.html', 400],
    ['/%zz', 400],
    ['/%', 400],
    ['/%c0%ae', 400],                    // not UTF-8 once decoded
    ['/index.html?x=%zz#y', 200],
    ['/%69ndex.html', 200],
    ['/index.html%00', 404],
    ['/\u00ff', 400],                    // a raw byte the parser refuses
    ['/ /', 400],
  ];
  for (const [target, status] of cases)
    assert.equal((await get(target)).status, status, `GET ${JSON.stringify(target)}`);

  const lines = [
    ['OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n', 400],
    ['POST /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n', 405],
    ['BREW /index.html HTTP/1.1\r\nHost: x\r\n\r\n', 400],
    ['GET / HTTP/9.9\r\nHost: x\r\n\r\n', 400],
    ['\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03', 400],          // a TLS hello
    ['GET / HTTP/1.1\r\n' + 'X: ' + 'a'.repeat(20000) + '\r\n\r\n', 431],
    ['GET\r\n\r\n', 400],
  ];
  for (const [line, status] of lines)
    assert.equal((await raw(line)).status, status, JSON.stringify(line.slice(0, 40)));

  const page = await get('/');
  assert.equal(page.status, 200);
  assert.match(page.body, /<canvas/);
});

test('no target reaches a file outside the build', async () => {
  const variants = [
    '/../../../../etc/passwd', '/..%2f..%2f..%2fetc%2fpasswd', '/%2e%2e/%2e%2e/etc/passwd',
    '/%2e%2e%2f%2e%2e%2fetc%2fpasswd', '/..\\..\\etc\\passwd', '/..%5c..%5cetc%5cpasswd',
    '/....//....//etc/passwd', '/%252e%252e%252fetc%252fpasswd', '/./index.html', '/index.html/..',
    '//etc/passwd', '/etc/passwd', '/.%2e/.%2e/etc/passwd', '/%2fetc%2fpasswd', '/quorral.js/../../../etc/passwd',
    'http://x/../../etc/passwd', '/..', '/.', '/%00../../etc/passwd',
  ];
  for (const target of variants) {
    const { status, body } = await get(target);
    assert.ok(status === 404 || status === 400, `GET ${target}: ${status}`);
    assert.doesNotMatch(body, /root:/);
  }
});
