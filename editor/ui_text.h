#pragma once
// The editor's own texts are written in Japanese, the interface's own language, and each
// Japanese text is also the key of its translation (editor/translations/velquist_<lang>.ts,
// made by lupdate with -tr-function-alias qtTrId+=uiText). Without a translation loaded the
// text comes back unchanged. Messages from the engine are never passed through here.
#include <QString>

namespace velquist {

// The interface text for the UTF-8 Japanese text: its translation when one is loaded.
inline QString uiText(const char* japanese) { return qtTrId(japanese); }

}  // namespace velquist
