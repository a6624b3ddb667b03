// Validates one .glb or .gltf file with the Khronos glTF validator (its npm package has no
// command of its own). Prints the report's issues as JSON; exit status 0 when there are no
// errors and no warnings, 1 when there are, 2 when the file could not be validated.
//   node validate.js FILE
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const file = process.argv[2];
if (!file) {
  console.error('usage: node validate.js FILE');
  process.exit(2);
}
const folder = path.dirname(path.resolve(file));
// A .gltf names its .bin relative to its own folder.
const readResource = (uri) =>
  new Promise((resolve, reject) =>
    fs.readFile(path.resolve(folder, decodeURIComponent(uri)), (error, data) =>
      error ? reject(error.toString()) : resolve(new Uint8Array(data))));

validator
  .validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    externalResourceFunction: readResource,
    maxIssues: 100,
  })
  .then((report) => {
    console.log(JSON.stringify(report.issues, null, 1));
    process.exit(report.issues.numErrors + report.issues.numWarnings > 0 ? 1 : 0);
  })
  .catch((error) => {
    console.error(error.toString());
    process.exit(2);
  });
