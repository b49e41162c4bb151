/*
 * Checks when the capsule's state announces a new phase and how phases compare. A phase is hidden,
 * naming, or renamed with a screenshot, and setting one signals only if it differs from the
 * current one. The spies are attached after construction, so they count only what setPhase emits.
 */
#include "Screens/Popover/CapsuleState.h"

#include "Screens/Shared/ScreenTestSupport.h"
#include "Support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using Phase = screens::CapsuleState::Phase;

namespace {

TEST(CapsuleState, StartsHiddenWithoutTellingAnyone)
{
    screens::CapsuleState state;
    EXPECT_EQ(state.phase(), Phase::hidden());
    QSignalSpy spy(&state, &screens::CapsuleState::phaseChanged);
    state.setPhase(Phase::hidden());
    EXPECT_EQ(spy.count(), 0);

    screens::CapsuleState naming(Phase::naming());
    EXPECT_EQ(naming.phase().kind(), Phase::Kind::naming);
}

TEST(CapsuleState, NotifiesExactlyOnRealChanges)
{
    const store::Screenshot a =
        testsupport::renamedShot(1, QStringLiteral("Screenshot 1.png"), QStringLiteral("Invoice.png"));
    store::Screenshot b = a;
    // One millisecond is the only difference from a, so the table's renamed(a) to renamed(b) case
    // shows that a later rename of the same capture counts as a change.
    b.processedAt = b.processedAt->addMSecs(1);
    store::Screenshot sameAsA = a;

    const struct {
        Phase from;
        Phase to;
        bool notifies;
    } cases[] = {
        {Phase::hidden(), Phase::naming(), true},     {Phase::naming(), Phase::naming(), false},
        {Phase::hidden(), Phase::hidden(), false},    {Phase::naming(), Phase::renamed(a), true},
        {Phase::renamed(a), Phase::renamed(b), true}, {Phase::renamed(a), Phase::renamed(sameAsA), false},
        {Phase::renamed(a), Phase::hidden(), true},   {Phase::renamed(a), Phase::naming(), true},
        {Phase::naming(), Phase::hidden(), true},
    };
    // Every case gets its own state and spy, so a signal from one case cannot be counted in the
    // next.
    for (const auto &c : cases) {
        screens::CapsuleState state(c.from);
        QSignalSpy spy(&state, &screens::CapsuleState::phaseChanged);
        state.setPhase(c.to);
        EXPECT_EQ(spy.count(), c.notifies ? 1 : 0);
        EXPECT_EQ(state.phase(), c.to);
    }

    // The stored copy is replaced even when nobody is told.
    screens::CapsuleState state(Phase::renamed(b));
    state.setPhase(Phase::renamed(b));
    EXPECT_EQ(state.phase().screenshot()->processedAt, b.processedAt);
}

// Guards the comparison across kinds, where only one side carries a screenshot.
TEST(CapsuleState, PhasesOfDifferentCasesAreNeverEqual)
{
    const store::Screenshot a = testsupport::renamedShot(1, QStringLiteral("x.png"), QStringLiteral("y.png"));
    EXPECT_FALSE(Phase::renamed(a) == Phase::hidden());
    EXPECT_FALSE(Phase::renamed(a) == Phase::naming());
    EXPECT_FALSE(Phase::hidden() == Phase::naming());
}

} // namespace
