// Reads an ipuz file with @xwordly/xword-parser (an independent reader) and prints what it
// understood as JSON: size, title, author, the grid's rows ('#' a black square, '.' a cell
// without solution) and the clues by direction.
//   node readipuz.mjs FILE.ipuz NODE_MODULES
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [file, modules] = process.argv.slice(2);
const reader = await import(pathToFileURL(path.join(modules, '@xwordly/xword-parser/dist/index.mjs')).href);
const text = fs.readFileSync(file, 'utf-8');
const unified = reader.parse(text, { filename: 'grille.ipuz' });
const raw = reader.parseIpuz(text);
const rows = unified.grid.cells.map(row => row.map(cell => (cell.isBlack ? '#' : cell.solution || '.')).join(''));
const clues = {};
for (const [direction, list] of Object.entries(raw.clues))
    clues[direction] = list.map(clue => [String(clue.number), clue.text]);
console.log(JSON.stringify({
    width: unified.grid.width,
    height: unified.grid.height,
    title: unified.title || '',
    author: unified.author || '',
    rows,
    clues,
}));
