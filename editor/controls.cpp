/*
 * Creates the editor's widgets at fixed pixel positions, setting each one's object name,
 * accessible name and geometry in one step. Labels, check boxes and radio buttons take their size
 * from their own size hint. Buttons keep the width they are given, unless the interface language
 * is not Japanese and the caption needs more. Tool buttons get an icon chosen by Glyph: either a
 * theme icon with a style fallback, or an arrow or colour square painted here. The caption is
 * shown only when no icon results.
 */
#include "editor/controls.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include "editor/ui_text.h"

namespace velquist {
namespace {

// An arrow pointing at angle degrees (0 right, 90 down), drawn when the theme has no picture.
QIcon arrowIcon(qreal angle, bool curved) {
    // A 20 by 20 transparent pixmap; the origin is moved to its centre so the rotation turns about
    // the middle.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(10, 10);
    // Each shape is drawn pointing right and then rotated; 90 points it down because y grows
    // downward.
    p.rotate(angle);
    p.setPen(QPen(QColor(40, 60, 120), 2));
    p.setBrush(QColor(40, 60, 120));
    if (curved) {
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 200 degrees and sweeps 250,
        // ending at the top near where the head is drawn.
        p.drawArc(QRectF(-6, -6, 12, 12), 200 * 16, 250 * 16);
        p.setBrush(QColor(40, 60, 120));
        p.drawPolygon(QPolygonF({QPointF(3, -9), QPointF(8, -4), QPointF(1, -3)}));
    } else {
        // A shaft from the left to the head's base, then a filled head whose tip is at x = 8.
        p.drawLine(QPointF(-7, 0), QPointF(3, 0));
        p.drawPolygon(QPolygonF({QPointF(8, 0), QPointF(2, -5), QPointF(2, 5)}));
    }
    return QIcon(pixmap);
}

QIcon colourIcon() {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // A 2 by 2 grid of 8-pixel squares inside a 2-pixel margin; for i = 3, the square sits at (10,
    // 10).
    for (int i = 0; i < 4; ++i) p.fillRect(2 + (i % 2) * 8, 2 + (i / 2) * 8, 8, 8, colours[i]);
    return QIcon(pixmap);
}

QIcon themed(const char* name, QStyle::StandardPixmap fallback, QWidget* widget) {
    const QIcon icon = QIcon::fromTheme(QLatin1String(name));
    // The theme icon is tried first; when the theme has none, the widget style's standard picture
    // is used.
    return icon.isNull() ? widget->style()->standardIcon(fallback) : icon;
}

QIcon glyphIcon(Glyph glyph, QWidget* widget) {
    switch (glyph) {
    // A null icon, so makeSpeedButton shows the caption instead.
    case Glyph::None: return {};
    case Glyph::Rotate: return themed("object-rotate-right", QStyle::SP_BrowserReload, widget);
    case Glyph::Move: return themed("transform-move", QStyle::SP_TitleBarNormalButton, widget);
    case Glyph::Colour: return colourIcon();
    case Glyph::About: return themed("help-about", QStyle::SP_MessageBoxInformation, widget);
    case Glyph::Help: return themed("help-contents", QStyle::SP_DialogHelpButton, widget);
    case Glyph::Open: return themed("document-open", QStyle::SP_DialogOpenButton, widget);
    case Glyph::Save: return themed("document-save", QStyle::SP_DialogSaveButton, widget);
    case Glyph::Copy: return themed("edit-copy", QStyle::SP_FileDialogContentsView, widget);
    case Glyph::Paste: return themed("edit-paste", QStyle::SP_FileDialogDetailedView, widget);
    case Glyph::Mirror: return themed("object-flip-horizontal", QStyle::SP_BrowserReload, widget);
    case Glyph::Play: return themed("media-playback-start", QStyle::SP_MediaPlay, widget);
    case Glyph::Still: return themed("media-playback-pause", QStyle::SP_MediaPause, widget);
    case Glyph::Reset: return themed("edit-undo", QStyle::SP_DialogResetButton, widget);
    case Glyph::Up: return arrowIcon(-90, false);
    case Glyph::Down: return arrowIcon(90, false);
    case Glyph::Left: return arrowIcon(180, false);
    case Glyph::Right: return arrowIcon(0, false);
    case Glyph::TurnLeft: return arrowIcon(180, true);
    case Glyph::TurnRight: return arrowIcon(0, true);
    case Glyph::TurnUp: return arrowIcon(-90, true);
    case Glyph::TurnDown: return arrowIcon(90, true);
    case Glyph::TurnClockwise: return arrowIcon(45, true);
    case Glyph::TurnAnticlockwise: return arrowIcon(225, true);
    }
    // Reached only for a value outside the listed glyphs, which gets a null icon.
    return {};
}

template <typename W>
W* place(W* widget, const char* name, const QString& accessible, int x, int y, int width,
         int height) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessible);
    widget->setGeometry(x, y, width, height);
    return widget;
}

}  // namespace

QToolButton* makeSpeedButton(QWidget* parent, const char* name, int x, int y, const QString& hint,
                             Glyph glyph, const QString& caption, int width) {
    // Speed buttons are always 25 pixels tall; the hint serves as both accessible name and
    // tooltip.
    auto* button = place(new QToolButton(parent), name, hint, x, y, width, 25);
    button->setToolTip(hint);
    button->setAutoRaise(false);
    const QIcon icon = glyphIcon(glyph, button);
    if (icon.isNull()) button->setText(caption);
    else button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    return button;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int width, int height) {
    auto* button = new QPushButton(caption, parent);
    // A translated caption may be longer than the Japanese one the layout was made for.
    if (interfaceLanguage() != QLatin1String("ja"))
        width = std::max(width, button->sizeHint().width());
    return place(button, name, caption, x, y, width, height);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* label = new QLabel(caption, parent);
    // The size is fixed from the caption at creation; setting a longer text later does not resize
    // the label.
    const QSize size = label->sizeHint();
    return place(label, name, caption, x, y, size.width(), size.height());
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& hint, const QString& text,
                    int x, int y, int width, int height) {
    auto* edit = place(new QLineEdit(text, parent), name, hint, x, y, width, height);
    edit->setToolTip(hint);
    return edit;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption, int x, int y,
                     bool checked) {
    auto* box = new QCheckBox(caption, parent);
    box->setChecked(checked);
    const QSize size = box->sizeHint();
    return place(box, name, caption, x, y, size.width(), size.height());
}

QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        bool checked) {
    auto* button = new QRadioButton(caption, parent);
    button->setChecked(checked);
    const QSize size = button->sizeHint();
    return place(button, name, caption, x, y, size.width(), size.height());
}

QComboBox* makeCombo(QWidget* parent, const char* name, const QString& hint, int x, int y,
                     int width, bool editable) {
    auto* combo = place(new QComboBox(parent), name, hint, x, y, width, 22);
    combo->setEditable(editable);
    combo->setToolTip(hint);
    // An editable combo does not add typed text as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QSlider* makeTrackBar(QWidget* parent, const char* name, const QString& hint, int x, int y,
                      int width, int height, int minimum, int maximum, int position) {
    auto* bar = place(new QSlider(Qt::Horizontal, parent), name, hint, x, y, width, height);
    bar->setRange(minimum, maximum);
    bar->setValue(position);
    // A page step of 1 makes a click on the groove move the slider by one position.
    bar->setPageStep(1);
    bar->setToolTip(hint);
    return bar;
}

}  // namespace velquist
