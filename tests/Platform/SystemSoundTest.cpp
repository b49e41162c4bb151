#include "Platform/SystemSound.h"

#include <gtest/gtest.h>

TEST(SystemSound, NamesMapToTheSoundThemesEvents)
{
    EXPECT_EQ(platform::SystemSound::eventId(QStringLiteral("Glass")), QStringLiteral("complete"));
    EXPECT_EQ(platform::SystemSound::eventId(QStringLiteral("bell")), QStringLiteral("bell"));
}

TEST(SystemSound, MissingSoundIsSilentNotAnError)
{
    // Whether or not this machine has a sound server, an unknown sound plays
    // nothing and the call returns.
    EXPECT_FALSE(platform::SystemSound::play(QStringLiteral("plimvale-no-such-sound")));
    platform::SystemSound::play(QStringLiteral("Glass"));
}
