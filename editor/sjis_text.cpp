/*
 * Converts names between the engine's Shift-JIS bytes and displayed text, and keeps those bytes in
 * combo boxes. Each combo item stores its original bytes as item data. Reading a selection back
 * therefore returns the exact bytes, not a re-encoding of the text; only typed text that matches
 * no item is encoded. The filling and selecting helpers block the combo's signals, so changes made
 * by code do not look like user choices.
 */
#include "editor/sjis_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QStringEncoder>

namespace velquist {
namespace {
// CP932 is the Windows form of Shift-JIS the engine's files use; plain Shift_JIS where the
// converter does not know it.
const char* encodingName() {
    // The check runs once, on first use, and the chosen name is kept for every later conversion.
    static const char* name = QStringDecoder("CP932").isValid() ? "CP932" : "Shift_JIS";
    return name;
}
}  // namespace

QString fromSjis(const QByteArray& bytes) {
    QStringDecoder decoder(encodingName());
    // Without any usable converter the bytes are shown as Latin-1, one character per byte, so a
    // name still appears rather than vanishing.
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

std::optional<QByteArray> toSjis(const QString& text) {
    // Stateless: each call starts fresh, so no converter state carries over from one name to the
    // next.
    QStringEncoder encoder(encodingName(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    // hasError reports a character with no Shift-JIS form; the partial bytes are dropped instead
    // of being returned.
    if (encoder.hasError()) return std::nullopt;
    return bytes;
}

void setComboNames(QComboBox* combo, const QList<QByteArray>& names) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const QByteArray& name : names) combo->addItem(fromSjis(name), name);
    if (names.isEmpty()) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setEditText(QString());
    } else {
        combo->setCurrentIndex(0);
    }
}

QByteArray comboNameBytes(const QComboBox* combo) {
    const QString text = combo->currentText();
    const int index = combo->currentIndex();
    // The current item counts only while its text still equals the shown text, because in an
    // editable combo the user may have typed over it.
    if (index >= 0 && combo->itemText(index) == text) return combo->itemData(index).toByteArray();
    // Typed text that exactly matches another item takes that item's stored bytes.
    const int found = combo->findText(text, Qt::MatchExactly);
    if (found >= 0) return combo->itemData(found).toByteArray();
    return toSjis(text).value_or(QByteArray());
}

void setComboName(QComboBox* combo, const QByteArray& name) {
    const QSignalBlocker block(combo);
    // Found by the stored bytes, not by the text, so the match is exact to the byte.
    const int index = combo->findData(name);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else if (combo->isEditable()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(fromSjis(name));
    }
}

}  // namespace velquist
