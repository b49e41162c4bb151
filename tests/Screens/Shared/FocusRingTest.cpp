// Keyboard focus on every focusable custom control: ringed once the keyboard
// moved the focus, on every style, including the accent-filled ones an accent
// ring would vanish into; a click leaves no ring.

#include "DesignSystem/Palette.h"
#include "Screens/Onboarding/OnboardingControls.h"
#include "Screens/Settings/SegmentedControl.h"
#include "Screens/Shared/GlassButton.h"
#include "Screens/Shared/IconButton.h"
#include "Screens/Shared/SwitchButton.h"
#include "Support/Eventually.h"
#include "Support/WidgetShots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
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
    std::function<QWidget *()> make;
    // Where the ring shows, in the made widget.
    std::function<QPoint(const QWidget &)> probe;
    bool filled = false;
    // The part that takes the focus; the made widget itself when none.
    std::function<QWidget *(QWidget &)> focusTarget = {};
};

// On the edge of a capsule; inside the edge of a filled one.
QPoint capsuleEdge(const QWidget &w)
{
    return {w.width() / 2, 0};
}
QPoint insideTheEdge(const QWidget &w)
{
    return {w.width() / 2, 2};
}

TEST(FocusRing, EveryFocusableControlShowsTheKeyboardFocusAndNotAClick)
{
    using screens::GlassButton;
    using screens::SwitchButton;
    using screens::onboardingcontrols::GuideButton;
    using screens::onboardingcontrols::StyleSegment;
    const Case cases[] = {
        {"glass", [] { return new GlassButton(QStringLiteral("Keep All"), GlassButton::Style::glass); },
         capsuleEdge},
        {"prominent", [] { return new GlassButton(QStringLiteral("Choose"), GlassButton::Style::prominent); },
         insideTheEdge, true},
        {"guide glass", [] { return new GuideButton(QStringLiteral("Back"), GuideButton::Kind::glass); },
         capsuleEdge},
        {"guide prominent",
         [] { return new GuideButton(QStringLiteral("Continue"), GuideButton::Kind::prominent); },
         insideTheEdge, true},
        {"guide link", [] { return new GuideButton(QStringLiteral("Skip Intro"), GuideButton::Kind::link); },
         capsuleEdge},
        {"style segment", [] { return new StyleSegment(QStringLiteral("Name + Date")); }, capsuleEdge},
        {"style segment chosen",
         [] {
             auto *segment = new StyleSegment(QStringLiteral("Name"));
             segment->setChecked(true);
             return segment;
         },
         insideTheEdge, true},
        {"icon button",
         [] {
             return new screens::IconButton(QStringLiteral("gearshape"), QStringLiteral("Settings"), [] {});
         },
         [](const QWidget &w) {
             const int edge = std::min(w.width(), w.height()) - 1;
             return QPoint(w.width() / 2, (w.height() - edge) / 2 + 1);
         }},
        {"switch small",
         [] { return new SwitchButton(QStringLiteral("Automatic renaming"), SwitchButton::Size::small); },
         capsuleEdge},
        {"switch regular", [] { return new SwitchButton(QStringLiteral("Show a toast")); }, capsuleEdge},
        {"segmented control",
         [] {
             auto *picker = new screens::SegmentedControl(QStringLiteral("Appearance"));
             for (const char *title : {"Match System", "Light", "Dark"})
                 picker->addSegment(QString::fromLatin1(title));
             picker->setCurrentIndex(0);
             return picker;
         },
         [](const QWidget &w) {
             // The top edge of the second segment, which is not the chosen one.
             const QRect segment = static_cast<const screens::SegmentedControl &>(w).segment(1)->geometry();
             return QPoint(segment.center().x(), segment.top());
         },
         false,
         [](QWidget &w) -> QWidget * { return static_cast<screens::SegmentedControl &>(w).segment(1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *control = c.make();
        QWidget *target = c.focusTarget ? c.focusTarget(*control) : control;
        // A click takes the focus on every one of them here, so that a click's focus is tried.
        target->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(control);
        window.resize(std::max(240, control->sizeHint().width() + 24), 80);
        window.show();
        window.activateWindow();
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            window.setAttribute(Qt::WA_KeyboardFocusChange, false);
            target->clearFocus();
            const QImage plain = testsupport::shootWidget(*control, {}, {.dark = dark});
            const QPoint probe = c.probe(*control);
            const QColor ring = [&] {
                if (!c.filled)
                    return dark ? design::PlimColor::accent.dark : design::PlimColor::accent.light;
                // The label's colour: the lightest pixel across the middle of the button.
                QColor lightest = plain.pixelColor(0, control->height() / 2);
                const QColor base = plain.pixelColor(probe);
                for (int x = 0; x < plain.width(); ++x) {
                    const QColor pixel = plain.pixelColor(x, control->height() / 2);
                    if (distance(pixel, base) > distance(lightest, base))
                        lightest = pixel;
                }
                return lightest;
            }();
            // A click's focus (and a default button's, given by its page): no ring.
            target->setFocus(Qt::MouseFocusReason);
            EVENTUALLY_TRUE(target->hasFocus());
            EXPECT_LT(distance(testsupport::shootWidget(*control, {}, {.dark = dark}).pixelColor(probe),
                               plain.pixelColor(probe)),
                      4);
            window.setAttribute(Qt::WA_KeyboardFocusChange); // as a Tab press sets it
            const QImage focused = testsupport::writeWidgetShot(
                *control, {}, {.dark = dark},
                QStringLiteral("focus-ring-") + QString::fromLatin1(c.name).replace(u' ', u'-'));
            EXPECT_LT(distance(focused.pixelColor(probe), ring), distance(plain.pixelColor(probe), ring) - 60)
                << "focused " << focused.pixelColor(probe).name().toStdString() << " plain "
                << plain.pixelColor(probe).name().toStdString() << " ring " << ring.name().toStdString();
        }
    }
}

} // namespace
