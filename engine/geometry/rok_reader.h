#pragma once
// Reading a ROK mesh file (the outside modeller's text format, first keyword "ROKU4") into a
// TRokData: a counting pass that checks the structure, a storing pass, and a vertex pass that
// turns each face's ring of edges into its ring of corner points.
#include "engine/geometry/rok_data.h"

namespace zovrik {

// Reads fileName into data, which is emptied first. Returns 1 when all three passes
// succeeded: the point, edge and face tables and the palette are filled and the file's text is
// released. Returns 0 after showing the failing step's messages ("Load Error at %d" for the
// counting pass, "Step2 Error" for the storing pass, "Step3 Error" for the vertex pass, each
// after the message of what went wrong); data is then empty. The axis code is not touched.
int ReadRok(TRokData& data, const char* fileName);

}  // namespace zovrik
