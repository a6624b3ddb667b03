#pragma once
// Names cross the engine boundary as Shift-JIS (CP932) bytes; the windows show them decoded.
#include <optional>

#include <QByteArray>
#include <QString>

class QComboBox;

namespace velquist {

// The text of Shift-JIS bytes, for display.
QString fromSjis(const QByteArray& bytes);

// The Shift-JIS bytes of a text; nothing when a character has no Shift-JIS form.
std::optional<QByteArray> toSjis(const QString& text);

// Replaces the combo's items with the names (each item keeps its bytes as item data) and shows
// the first one, or an empty text when there are none. Emits no user signals.
void setComboNames(QComboBox* combo, const QList<QByteArray>& names);

// The bytes of the combo's current text: the bytes of the item it names, else the text
// converted (empty when it cannot be written in Shift-JIS).
QByteArray comboNameBytes(const QComboBox* combo);

// Shows the item holding these bytes, or (for an editable combo) the decoded text.
void setComboName(QComboBox* combo, const QByteArray& name);

}  // namespace velquist
