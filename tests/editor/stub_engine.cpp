// A stand-in engine library that exports every name the editor binds, each doing nothing, and
// a "_Ver" answering STUB_VERSION. Built twice: too old (version 8), and with its last export
// renamed away by a compile definition (the pasted name below is then replaced by that macro).
#include "editor/engine_names.h"

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT int _Ver() { return STUB_VERSION; }

#define STUB_FUNCTION(name) \
    STUB_EXPORT int _##name() { return 0; }
VELQUIST_ENGINE_STAGE1(STUB_FUNCTION)
VELQUIST_ENGINE_STAGE2(STUB_FUNCTION)
