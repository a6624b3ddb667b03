#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "engine/core/zovrik3d.h"
#include "engine/platform/message_box.h"
#include "tests/support/message_log.h"

// Without a handler, a widget application gets a modal box titled "エラー" with the stop icon.
TEST(MessageBox, DefaultIsAModalStopBoxInAWidgetApplication) {
    _SetMessageHandler(nullptr, nullptr);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool wasModal = false;
    // The box blocks in its own event loop; a timer inspects and closes it from inside.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        wasModal = box->isModal();
        box->accept();
    });
    zovrik::showError("実数異常 '%s'", "1.2.x");
    zovrik::test::installMessageLog();
    EXPECT_EQ(title, QString::fromUtf8("エラー"));
    EXPECT_EQ(text, QString::fromUtf8("実数異常 '1.2.x'"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(zovrik::test::messages().empty());
}
