#pragma once
// Makes the windows' controls at their places: each keeps its name as its objectName and gets
// an accessible name (its caption, or the hint saying what it does).
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;
class QWidget;

namespace velquist {

// Pictures of the icon buttons.
enum class Glyph {
    None, Rotate, Move, Colour, About, Help, Open, Save, Up, Down, Left, Right,
    TurnLeft, TurnRight, TurnUp, TurnDown, TurnClockwise, TurnAnticlockwise, Copy, Paste, Mirror,
    Play, Still, Reset
};

// A 25 x 25 icon button; the hint is its tooltip and accessible name. A button without a
// picture shows its caption instead.
QToolButton* makeSpeedButton(QWidget* parent, const char* name, int x, int y, const QString& hint,
                             Glyph glyph, const QString& caption = QString(), int width = 25);
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int width = 75, int height = 22);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y);
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& hint, const QString& text,
                    int x, int y, int width, int height = 21);
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption, int x, int y,
                     bool checked);
QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        bool checked);
QComboBox* makeCombo(QWidget* parent, const char* name, const QString& hint, int x, int y,
                     int width, bool editable);
QSlider* makeTrackBar(QWidget* parent, const char* name, const QString& hint, int x, int y,
                      int width, int height, int minimum, int maximum, int position);

}  // namespace velquist
