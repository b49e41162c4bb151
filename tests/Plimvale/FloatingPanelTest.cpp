#include "Plimvale/FloatingPanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(FloatingPanelTest, ctrlCCopiesSelectedTextElseHandsOverAndEscCloses)
{
    shell::FloatingPanel panel(QSize(680, 600));
    auto *content = new QWidget;
    auto *field = new QLineEdit(QStringLiteral("harbor report"), content);
    (new QVBoxLayout(content))->addWidget(field);
    panel.setContent(content);
    int copies = 0;
    bool handled = true;
    panel.onCopy = [&] {
        ++copies;
        return handled;
    };
    int closes = 0;
    panel.onClose = [&] { ++closes; };
    panel.show();
    QApplication::setActiveWindow(&panel);
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000));

    // Text selected: the field copies it; the panel's copy is not asked.
    field->setSelection(0, 6);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 0);

    // Nothing selected: the panel's copy takes it.
    field->deselect();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    // Nothing to copy there either: it falls through without harm.
    handled = false;
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(field->text(), QStringLiteral("harbor report"));

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(closes, 1);

    // Losing activation closes it as well.
    panel.show();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }, 5000));
    EXPECT_EQ(closes, 2);
}
