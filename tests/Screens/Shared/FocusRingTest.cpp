// Keyboard focus on the capsule and link buttons: visible on every style, including
// the accent-filled ones an accent ring would vanish into.

#include "DesignSystem/Palette.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Shared/GlassButton.h"
#include "Support/Eventually.h"
#include "Support/WidgetShots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

namespace {

double distance(QColor a, QColor b)
{
    return std::hypot(a.redF() - b.redF(), a.greenF() - b.greenF(), a.blueF() - b.blueF()) * 255;
}

struct Case {
    const char *name;
    std::function<QAbstractButton *()> make;
    bool filled;
};

TEST(FocusRing, EveryCapsuleButtonShowsTheKeyboardFocus)
{
    using screens::GlassButton;
    using screens::onboardingcontrols::GuideButton;
    const Case cases[] = {
        {"glass", [] { return new GlassButton(QStringLiteral("Keep All"), GlassButton::Style::glass); },
         false},
        {"prominent", [] { return new GlassButton(QStringLiteral("Choose"), GlassButton::Style::prominent); },
         true},
        {"guide glass", [] { return new GuideButton(QStringLiteral("Back"), GuideButton::Kind::glass); },
         false},
        {"guide prominent",
         [] { return new GuideButton(QStringLiteral("Continue"), GuideButton::Kind::prominent); }, true},
        {"guide link", [] { return new GuideButton(QStringLiteral("Skip Intro"), GuideButton::Kind::link); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QAbstractButton *button = c.make();
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(button);
        window.resize(240, 80);
        window.show();
        window.activateWindow();
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            window.setAttribute(Qt::WA_KeyboardFocusChange, false);
            button->clearFocus();
            const QImage plain = testsupport::shootWidget(*button, {}, {.dark = dark});
            // Inside the edge of a filled button, on the edge of a glass one.
            const QPoint probe(button->width() / 2, c.filled ? 2 : 0);
            const QColor ring = [&] {
                if (!c.filled)
                    return dark ? design::PlimColor::accent.dark : design::PlimColor::accent.light;
                // The label's colour: the lightest pixel across the middle of the button.
                QColor lightest = plain.pixelColor(0, button->height() / 2);
                const QColor base = plain.pixelColor(probe);
                for (int x = 0; x < plain.width(); ++x) {
                    const QColor pixel = plain.pixelColor(x, button->height() / 2);
                    if (distance(pixel, base) > distance(lightest, base))
                        lightest = pixel;
                }
                return lightest;
            }();
            button->setFocus(Qt::MouseFocusReason);
            EVENTUALLY_TRUE(button->hasFocus());
            if (c.filled) {
                // The default button holds the focus from the start: no ring until the keyboard moves.
                EXPECT_LT(distance(testsupport::shootWidget(*button, {}, {.dark = dark}).pixelColor(probe),
                                   plain.pixelColor(probe)),
                          4);
            }
            window.setAttribute(Qt::WA_KeyboardFocusChange); // as a Tab press sets it
            const QImage focused = testsupport::writeWidgetShot(
                *button, {}, {.dark = dark},
                QStringLiteral("focus-ring-") + QString::fromLatin1(c.name).replace(u' ', u'-'));
            EXPECT_LT(distance(focused.pixelColor(probe), ring), distance(plain.pixelColor(probe), ring) - 60)
                << "focused " << focused.pixelColor(probe).name().toStdString() << " plain "
                << plain.pixelColor(probe).name().toStdString() << " ring " << ring.name().toStdString();
        }
    }
}

} // namespace
