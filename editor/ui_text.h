#pragma once
// The editor's own texts are written in Japanese, the interface's own language, and each
// Japanese text is also the key of its translation (editor/translations/velquist_<lang>.ts,
// made by lupdate with -tr-function-alias qtTrId+=uiText; texts in tables are marked with
// QT_TRID_NOOP). Without a translation loaded the text comes back unchanged. Messages from the
// engine are never passed through here.
#include <QString>
#include <QStringList>

namespace velquist {

// The interface text for the UTF-8 Japanese text: its translation when one is loaded.
inline QString uiText(const char* japanese) { return qtTrId(japanese); }

// The interface language in use: "ja" (the texts as written) or "en".
QString interfaceLanguage();

// Chooses the interface language for this run, before any window is made: the one named by
// "--lang xx" (or "--lang=xx") among the arguments, remembered in the user's settings for the
// runs after; else the remembered one; else "ja". A language without a translation is refused
// with a note on standard error. Returns the language in use.
QString chooseInterfaceLanguage(const QStringList& arguments);

}  // namespace velquist
