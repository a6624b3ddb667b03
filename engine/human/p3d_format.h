#pragma once
// P3D: a whole human figure in one text file, the concatenation of an HML model block, a MOV
// motion block and an HPS pose block, each from its magic line to its end line.
#include <cstdio>

#include "engine/human/human_model.h"

namespace zovrik {

// Reads the P3D file fileName into a human object's model and lists. Blocks may come in any
// order and any number of times ("HML002", "HML003", "MOV002", "HPS002"), each ending with its
// end line; blank lines between them are skipped. A name whose extension is P3D empties the
// motion and pose lists first; motions and poses are appended; a model block clears the model,
// builds it and resizes both lists to its part count. 1 at the end of the content; 0 when the
// file cannot be loaded (the reader's message shown), holds no block, has a line between blocks
// that is no block magic (a binary line among them), when a block fails or is cut short of its
// end line, or when the lists would hold more rotations than the file can describe.
int ReadP3D(TZidezeza3Z& human, const char* fileName);

// Writes the model block, then the motion block and the pose block of the lists that are not
// empty; write errors are the file's (check ferror).
void WriteP3D(const TZidezeza3Z& human, std::FILE* file);

}  // namespace zovrik
